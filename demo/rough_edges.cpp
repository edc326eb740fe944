/*
 * Decides from a company's number alone which deliberate flaws it carries. The kinds that exclude
 * each other test distinct remainders of id % 50. The empty-field tests use moduli 25, 9 and 6 and
 * can coincide: id 112 (112 % 25 = 12, 112 % 9 = 4) lacks both contact and mobile.
 */
#include "demo/rough_edges.h"

namespace lodexa::demo {
namespace {

int Band(int id) {
    return id % 50;
}

}  // namespace

bool HasShortTitle(int id) {
    return Band(id) == 3 || Band(id) == 28;
}
bool IsListedTwice(int id) {
    return Band(id) == 7 || Band(id) == 33;
}
bool HasCarriageReturn(int id) {
    return Band(id) == 11;
}
bool IsPageMissing(int id) {
    return Band(id) == 17;
}
bool HasLineFeed(int id) {
    return Band(id) == 21;
}
bool HasMixedCaseBrand(int id) {
    return Band(id) == 40;
}
bool IsUpperCaseTwin(int id) {
    return Band(id) == 41;
}

bool HasNoContact(int id) {
    return id % 25 == 12;
}
bool HasNoMobile(int id) {
    return id % 9 == 4;
}
bool HasNoFax(int id) {
    return id % 6 == 5;
}

}  // namespace lodexa::demo
