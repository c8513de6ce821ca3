// Diagnostic lines: written at once, or held back in order while a console owns the terminal's
// screen and written when it gives the screen back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Platform.h"

namespace {

std::string contents(FILE *file) {
    fflush(file);
    rewind(file);
    std::string text;
    char buffer[256];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0) {
        text.append(buffer, got);
    }
    return text;
}

TEST(Diagnostics, HeldLinesWaitForTheScreenToBeGivenBack) {
    FILE *out = tmpfile();
    FILE *errors = tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_NE(errors, nullptr);
    printDiagnostic(out, "at once %i\n", 1);
    EXPECT_EQ(contents(out), "at once 1\n");

    holdDiagnostics();
    printDiagnostic(out, "held %s\n", "two");
    printDiagnostic(errors, "held error\n");
    printDiagnostic(out, "held %i\n", 3);
    EXPECT_EQ(contents(out), "at once 1\n");
    EXPECT_EQ(contents(errors), "");
    fseek(out, 0, SEEK_END);
    releaseDiagnostics();
    EXPECT_EQ(contents(out), "at once 1\nheld two\nheld 3\n");
    EXPECT_EQ(contents(errors), "held error\n");

    fseek(out, 0, SEEK_END);
    printDiagnostic(out, "after\n");
    EXPECT_EQ(contents(out), "at once 1\nheld two\nheld 3\nafter\n");
    fclose(out);
    fclose(errors);
}

} // namespace
