; The setup's own texts, in Chinese (Simplified) and in English for systems in
; any other language. The pages' standard texts come with NSIS.

LangString WelcomeText ${LANG_SIMPCHINESE} "本向导将把 $(^NameDA) ${VERSION} 安装到你的用户账户中，不需要管理员权限。$\r$\n$\r$\n如果 Lodexa 正在运行，请先关闭它。已有的采集记录和设置会保留。$\r$\n$\r$\n$_CLICK"
LangString WelcomeText ${LANG_ENGLISH} "This wizard installs $(^NameDA) ${VERSION} for your user account; it needs no administrator rights.$\r$\n$\r$\nIf Lodexa is running, close it first. An existing harvest journal and the settings are kept.$\r$\n$\r$\n$_CLICK"

LangString ProgramSection ${LANG_SIMPCHINESE} "Lodexa 程序"
LangString ProgramSection ${LANG_ENGLISH} "Lodexa program"
LangString ProgramDescription ${LANG_SIMPCHINESE} "程序及其运行所需的文件，以及开始菜单中的“${PRODUCT}”。"
LangString ProgramDescription ${LANG_ENGLISH} "The program with the files it needs, and ${PRODUCT} in the Start menu."
LangString DesktopSection ${LANG_SIMPCHINESE} "桌面快捷方式"
LangString DesktopSection ${LANG_ENGLISH} "Desktop shortcut"
LangString DesktopDescription ${LANG_SIMPCHINESE} "在桌面上放一个“${PRODUCT}”的快捷方式。"
LangString DesktopDescription ${LANG_ENGLISH} "A shortcut to ${PRODUCT} on the desktop."

LangString LodexaRunning ${LANG_SIMPCHINESE} "Lodexa 正在运行。$\r$\n$\r$\n请先关闭 Lodexa（尚未导出的公司请先导出），再点“重试”。"
LangString LodexaRunning ${LANG_ENGLISH} "Lodexa is running.$\r$\n$\r$\nClose Lodexa first (export any companies not yet exported), then click Retry."
LangString RemovingEarlierVersion ${LANG_SIMPCHINESE} "正在移除旧版本的文件（采集记录和设置保留）…"
LangString RemovingEarlierVersion ${LANG_ENGLISH} "Removing the earlier version's files (the harvest journal and the settings stay)..."

LangString RemoveJournalQuestion ${LANG_SIMPCHINESE} "是否同时删除采集记录和 Lodexa 记住的设置？$\r$\n$\r$\n采集记录保存着尚未导出的采集，保留它，重新安装后 Lodexa 会提出恢复。导出的文件不会被删除。"
LangString RemoveJournalQuestion ${LANG_ENGLISH} "Also delete the harvest journal and the settings Lodexa remembers?$\r$\n$\r$\nThe journal holds a harvest not yet exported; kept, Lodexa offers it back after a new install. Exported files are never deleted."
