// How creatures are named in texts, how pronoun escapes are resolved for a creature, and how a
// mutation changes one.
#include <cstdio>
#include <cstring>

#include "Math.h"
#include "Monsters.h"
#include "Mutations.h"

namespace {

// The escapes and their forms for the player, a male, a female and anything else (or anything
// the player cannot see).
struct pronounEscape {
    const char *escape;
    const char *forms[4];
};
constexpr pronounEscape pronounEscapes[] = {
    {"$HESHE", {"you", "he", "she", "it"}},
    {"$HIMHER", {"you", "him", "her", "it"}},
    {"$HISHER", {"your", "his", "her", "its"}},
    {"$HIMSELFHERSELF", {"yourself", "himself", "herself", "itself"}},
};

int pronounForm(const creature *monst) {
    if (monst == &player) {
        return 0;
    }
    if (!canSeeMonster(monst) && !tavrin.omniscientView) {
        return 3;
    }
    const uint32_t behavior = monst->typeData.behaviorFlags;
    return (behavior & BEHAVIOR_MALE) ? 1 : (behavior & BEHAVIOR_FEMALE) ? 2 : 3;
}

} // namespace

void joinText(char *buffer, size_t capacity, std::initializer_list<const char *> parts) {
    if (capacity == 0) {
        return;
    }
    size_t length = 0;
    for (const char *part : parts) {
        const size_t piece = strnlen(part, capacity - 1 - length);
        memcpy(buffer + length, part, piece);
        length += piece;
    }
    buffer[length] = '\0';
}

// Names are written into every message of a fight, so they are joined without a format.
void monsterName(char *buffer, const creature *monst, bool includeArticle) {
    if (monst == &player) {
        joinText(buffer, MONSTER_NAME_LENGTH, {"you"});
        return;
    }
    if (!canSeeMonster(monst) && !tavrin.omniscientView) {
        joinText(buffer, MONSTER_NAME_LENGTH, {"something"});
        return;
    }
    if (player.status[STATUS_HALLUCINATING] && !player.status[STATUS_TELEPATHIC] &&
        !tavrin.omniscientView) {
        // Only what is said changes: the random kind comes from the display stream.
        displayStreamScope stream;
        const int32_t kind = rand_range(1, NUMBER_MONSTER_KINDS - 1);
        joinText(buffer, MONSTER_NAME_LENGTH,
                 {includeArticle ? "the " : "", monsterCatalog[kind].name});
        return;
    }
    const char *article = !includeArticle ? "" : monst->state == STATE_ALLY ? "your " : "the ";
    joinText(buffer, MONSTER_NAME_LENGTH, {article, monst->typeData.name});
}

void resolvePronounEscapes(char *text, const creature *monst) {
    // Most texts have no escape at all, and then every byte is copied onto itself.
    if (!strchr(text, '$')) {
        return;
    }
    const int form = pronounForm(monst);
    // Every form is shorter than its escape, so the text is rewritten in place, reading ahead of
    // writing.
    char *out = text;
    const char *in = text;
    while (*in) {
        if (*in == COLOR_ESCAPE) {
            for (int i = 0; i < 4 && *in; i++) {
                *out++ = *in++;
            }
            continue;
        }
        const pronounEscape *match = nullptr;
        if (*in == '$') {
            for (const pronounEscape &candidate : pronounEscapes) {
                if (!strncmp(in, candidate.escape, strlen(candidate.escape))) {
                    match = &candidate;
                    break;
                }
            }
        }
        if (!match) {
            *out++ = *in++;
            continue;
        }
        const char *before = out;
        while (before > text && before[-1] == ' ') {
            before--;
        }
        const bool capitalize = before > text && before[-1] == '.';
        in += strlen(match->escape);
        for (const char *f = match->forms[form]; *f; f++) {
            *out++ = (capitalize && f == match->forms[form] && *f >= 'a' && *f <= 'z')
                         ? (char)(*f - 'a' + 'A')
                         : *f;
        }
    }
    *out = '\0';
}

void mutateMonster(creature *monst, int16_t mutationIndex) {
    monst->mutationId = mutationIndex;
    applyMutation(&monst->typeData, &mutationCatalog[mutationIndex]);
}
