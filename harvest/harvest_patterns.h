#pragma once
// The markup the directory site writes around a listing and around a
// company's details, as GBK patterns matched against the re-encoded page.

#include "core/text.h"

namespace lodexa {

// Group 1: address of the company's page; group 2: its title.
const Text& SearchResultPattern();

// Groups 1 to 8: name, contact, telephone, mobile, fax, mail address up to
// "subject=", visible mail text, address.
const Text& CompanyPagePattern();

}  // namespace lodexa
