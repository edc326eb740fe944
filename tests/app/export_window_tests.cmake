lodexa_add_test(export_window_tests QT_APPLICATION
    SOURCES export_window_test.cpp waiting_command_test.cpp
    LIBS lodexa_app lodexa_demo_site)
