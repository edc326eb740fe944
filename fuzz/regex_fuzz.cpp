// The matcher over any subject with the two fixed patterns, and with any
// pattern and options: invalid patterns and runaway subjects give the empty
// result within the engine's bounds.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "harvest/harvest_patterns.h"
#include "match/regex_matcher.h"

namespace {

// Matches are counted from 1, and the group loop reaches one past SubMatchCount so that group
// numbers the matcher lacks are asked for too.
void Walk(const lodexa::RegexMatcher& matcher) {
    for (int match = 1; match <= matcher.MatchCount(); ++match) {
        int position = 0;
        matcher.MatchText(match, &position);
        for (int group = 0; group <= matcher.SubMatchCount() + 1; ++group)
            matcher.SubMatchText(match, group, &position);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    lodexa::RegexMatcher matcher;
    // FuzzedDataProvider reads this value from the end of the input. The trailing '\0' or '\1' of
    // the seeds therefore picks case 0 or case 1 and leaves the whole page as the subject.
    switch (input.ConsumeIntegralInRange<int>(0, 2)) {
        case 0:
            matcher.Create(lodexa::SearchResultPattern(), input.ConsumeRemainingBytesAsString());
            break;
        case 1:
            matcher.Create(lodexa::CompanyPagePattern(), input.ConsumeRemainingBytesAsString());
            break;
        default: {
            // The reads run in a fixed order: four flags, a pattern of up to 256 bytes, a
            // replacement of up to 64 bytes, then the subject. Changing that order changes what
            // each stored input exercises.
            const bool caseSensitive = input.ConsumeBool();
            const bool multiLine = input.ConsumeBool();
            const bool global = input.ConsumeBool();
            const bool quoteEscape = input.ConsumeBool();
            const std::string pattern = input.ConsumeRandomLengthString(256);
            const std::string replacement = input.ConsumeRandomLengthString(64);
            matcher.Create(pattern, input.ConsumeRemainingBytesAsString(), caseSensitive, multiLine,
                           global, quoteEscape);
            // Replace runs only with a free pattern, after Create, so the replacement meets
            // whatever that pattern matched.
            matcher.Replace(replacement);
        }
    }
    Walk(matcher);
    return 0;
}
