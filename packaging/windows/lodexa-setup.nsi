; Lodexa's Windows setup: installs the program folder that scripts/windows
; collects (build-windows/dist) for the current user, without administrator
; rights, with a Start menu entry, an optional desktop shortcut, an entry in
; the system's list of installed programs and an uninstaller.
;
; packaging/windows/make-setup runs makensis on it with:
;   VERSION     the program's version, as in the top CMakeLists.txt ("2.0")
;   FILE_VERSION  the same with four parts ("2.0.0.0"), for the file's properties
;   FILES       the generated include with the dist folder's files (install and removal)
;   ICON        the program's icon (packaging/lodexa.ico)
;   OUTFILE     the setup program to write

Unicode true
; A 64-bit setup for a 64-bit program: it runs where the program runs.
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include Sections.nsh
!include "${FILES}"

!define PRODUCT "Lodexa 企业名录采集"
!define PUBLISHER "Lodexa"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lodexa"
; Where settings the program remembers go (QSettings with the organisation
; "Lodexa"): kept by upgrades and by the uninstaller unless the user says.
!define SETTINGS_KEY "Software\Lodexa"
; The program's private folder, beside the per-user Programs folder: the
; harvest journal and the skin engine the program installs there itself.
!define DATA_FOLDER "$LOCALAPPDATA\lodexa"
; The mark a running Lodexa holds (platform/running_mark_windows.cpp).
!define RUNNING_MARK "Local\io.lodexa.Lodexa"
!define SYNCHRONIZE 0x00100000

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Lodexa"
; An upgrade goes where the earlier version is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${FILE_VERSION}"
VIFileVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} 安装程序"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "© ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!insertmacro MUI_PAGE_WELCOME
!define MUI_COMPONENTSPAGE_SMALLDESC
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\lodexa.exe"
!define MUI_FINISHPAGE_NOREBOOTSUPPORT
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one for systems in neither language.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"
!include "${__FILEDIR__}/setup-texts.nsh"

; Asks until Lodexa is closed: its files cannot be replaced or removed while it
; runs. A silent run, or a user who cancels, ends with error level 2 and
; nothing changed.
!macro CloseRunningLodexa
    ${Do}
        System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${RUNNING_MARK}") p .r0'
        ${If} $0 P= 0
            ${Break}
        ${EndIf}
        System::Call 'kernel32::CloseHandle(p r0)'
        ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(LodexaRunning)" /SD IDCANCEL IDCANCEL`
            SetErrorLevel 2
            Quit
        ${EndIf}
    ${Loop}
!macroend

; An earlier version leaves through its own uninstaller, run silently, which
; keeps the journal and the settings and removes only the files it installed:
; files the new version no longer has do not stay behind.
Function RemoveEarlierVersion
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == ""
    ${OrIfNot} ${FileExists} "$0\uninstall.exe"
        Return
    ${EndIf}
    DetailPrint "$(RemovingEarlierVersion)"
    ; _?= runs it in place and waits for it, instead of from a copy in the temporary folder.
    ExecWait '"$0\uninstall.exe" /S _?=$0'
    Delete "$0\uninstall.exe"
    RMDir "$0"
FunctionEnd

Section "!$(ProgramSection)" Program
    SectionIn RO
    Call RemoveEarlierVersion
    !insertmacro LodexaInstallFiles
    ; The program installs its skin engine once and keeps it: the new
    ; version's engine goes in at its first start.
    Delete "${DATA_FOLDER}\lib\liblodexaskin.dll"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\lodexa.exe" "" "$INSTDIR\lodexa.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\lodexa.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KiB, as the system's list shows it.
    SectionGetSize ${Program} $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "$(DesktopSection)" DesktopShortcut
    SetOutPath "$INSTDIR"
    CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\lodexa.exe" "" "$INSTDIR\lodexa.exe" 0
SectionEnd

Function .onInit
    !insertmacro CloseRunningLodexa
    ; A user who removed the desktop shortcut of an earlier version does not
    ; get it back with an upgrade.
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIfNot} ${FileExists} "$DESKTOP\${PRODUCT}.lnk"
        !insertmacro UnselectSection ${DesktopShortcut}
    ${EndIf}
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${Program} "$(ProgramDescription)"
    !insertmacro MUI_DESCRIPTION_TEXT ${DesktopShortcut} "$(DesktopDescription)"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function un.onInit
    !insertmacro CloseRunningLodexa
FunctionEnd

; Removes what the setup installed, by name: exports the user saved into the
; program's folder (where the save dialog first opens) stay, and so does the
; folder then.
Section "Uninstall"
    !insertmacro LodexaRemoveFiles
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$DESKTOP\${PRODUCT}.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    Delete "${DATA_FOLDER}\lib\liblodexaskin.dll"
    RMDir "${DATA_FOLDER}\lib"
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "$(RemoveJournalQuestion)" /SD IDNO IDNO done
    ; The journal with SQLite's log beside it and the copies of damaged ones.
    Delete "${DATA_FOLDER}\journal.sqlite*"
    DeleteRegKey HKCU "${SETTINGS_KEY}"
    done:
    RMDir "${DATA_FOLDER}"
SectionEnd
