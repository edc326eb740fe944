#pragma once
// The demo directory is as untidy as a real one, on purpose and always for the
// same companies, so tests and benchmarks can count on them. Companies are
// numbered from 1; the kinds of roughness below that hang on `id % 50` never
// share a company, while the empty fields fall on any company.

namespace lodexa::demo {

// Result listings show a short name ("瑞康医疗器械"), the company page the full
// one ("杭州瑞康医疗器械有限公司"). id % 50 is 3 or 28.
bool HasShortTitle(int id);

// Listed a second time kRepeatDistance listings after its first place, so on
// another result page of the same keyword (or last, when fewer listings
// follow). id % 50 is 7 or 33.
bool IsListedTwice(int id);
inline constexpr int kRepeatDistance = 23;

// The address holds a carriage return, which a browser shows as a space.
// id % 50 is 11.
bool HasCarriageReturn(int id);

// The company page answers 404 although the company is listed. id % 50 is 17.
bool IsPageMissing(int id);

// The telephone field holds two numbers on two lines, which a browser shows
// on one line, a space between them. id % 50 is 21.
bool HasLineFeed(int id);

// The brand is written in Latin letters, mixed case ("杭州Ruikang医疗器械有限公司").
// id % 50 is 40.
bool HasMixedCaseBrand(int id);

// Same name, trade and products as company id - 1, the brand in capitals
// ("杭州RUIKANG医疗器械有限公司"), with contacts of its own: the same company
// registered twice. id % 50 is 41.
bool IsUpperCaseTwin(int id);

// Empty fields, as many real entries have them.
bool HasNoContact(int id);  // id % 25 is 12
bool HasNoMobile(int id);   // id % 9 is 4
bool HasNoFax(int id);      // id % 6 is 5

}  // namespace lodexa::demo
