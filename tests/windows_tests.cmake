# The Windows build's tests run under Wine, where every start of a program
# costs a second or more: each test program is one CTest test, and its cases
# are told apart in its output. Widgets show on Qt's windows platform (the
# offscreen one never returns from its event loop under Wine), on the X
# display that DISPLAY names. Wine keeps the Unix QT_ variables from Windows
# programs and hands them WINEQT_ ones under the QT_ name instead.

# Cases that cannot mean anything on Windows or cannot be set up under Wine,
# left out by name with the reason: lodexa_windows_skips_PROGRAM lists
# GoogleTest name patterns.
set(lodexa_windows_skips_export_tests
    # A Windows file has no permission bits to keep, only a read-only mark,
    # and a read-only file is refused, never replaced.
    ReplacingFileTest.KeepsTheReplacedFilesPermissions
    # Wine 8 cannot create symbolic links.
    ReplacingFileTest.SavingThroughALinkReplacesTheLinkedFile)
set(lodexa_windows_skips_skin_tests
    # Wine keeps a file's access list as its Unix mode bits: an entry for the
    # machine's users is not kept, so the folder cannot be spoiled that way.
    Cases/UnsafeFolderTest.NothingIsInstalledAndNothingLoaded/group_writable
    # Wine 8 cannot create symbolic links.
    Cases/UnsafeFolderTest.NothingIsInstalledAndNothingLoaded/symbolic_link
    Cases/PlantedSkinPathTest.OtherFilesStayIntactAndTheSkinIsStillAttached/symbolic_link)
set(lodexa_windows_skips_platform_tests
    # Windows limits no process's file size, so a full disk cannot be played
    # by the test itself.
    JournalStoreTest.WriteThatFailsOnAFullDiskChangesNothing)
set(lodexa_windows_skips_platform_app_tests
    # Open under Wine: on a loaded machine one turn of the event loop closed 314
    # connects of a flood against the bound of 128 (it passes on an idle one);
    # the turn-taking is measured on Linux, and refusing a second copy passes.
    InstanceListenerTest.FloodOfConnectsTakesTurnsWithTheEventLoop)
set(lodexa_windows_skips_session_journal_tests
    # As above: no full disk to play.
    SlowDirectoryTest.FullDiskIsToldOnceAndTheHarvestGoesOn)
set(lodexa_windows_skips_session_tests
    # Open under Wine: a close during a download waits for the server instead
    # of abandoning the download at once (the abandonment itself passes in
    # page_fetcher_tests and banner_tests).
    ClosingSessionTest.ClosingDuringADownloadAbandonsIt)

function(lodexa_add_windows_test name)
    set(arguments "")
    if(DEFINED lodexa_windows_skips_${name})
        list(JOIN lodexa_windows_skips_${name} ":" filter)
        set(arguments --gtest_filter=-${filter})
    endif()
    add_test(NAME ${name} COMMAND ${name} ${arguments})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT
        "QT_QPA_PLATFORM=windows;WINEQT_QPA_PLATFORM=windows;LODEXA_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
        TIMEOUT 900)
endfunction()
