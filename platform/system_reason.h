#pragma once
// The system's reason for a failure, in the window's language where the
// system has the words for it.

#include <string>
#include <system_error>

namespace lodexa {

// UTF-8. An error of the C library in Chinese: the C library's own zh_CN
// message when that locale is installed, else Qt's Chinese for the file errors
// it translates, else the C library's English. A Windows error in Windows' own
// words, in Chinese where Windows has them. Other errors in their own words.
std::string ChineseReason(std::error_code error);

}  // namespace lodexa
