#pragma once
// The harvest's two lists by name: the hidden work list of listings and the
// company list the user sees.

namespace lodexa {

enum class ListId { WorkList, CompanyList };

}  // namespace lodexa
