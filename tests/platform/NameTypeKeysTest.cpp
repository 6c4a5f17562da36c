#include "platform/shell/NameTypeKeys.h"

#include <gtest/gtest.h>

namespace {

using platform::NameTypeKeys;

// A few lines in the shape of the shared MIME-info database's globs2 file.
constexpr std::string_view kGlobs2 = "# generated\n"
                                     "50:text/x-csrc:*.c\n"
                                     "50:text/x-c++src:*.C:cs\n"
                                     "50:application/x-compressed-tar:*.tar.gz\n"
                                     "50:application/gzip:*.gz\n"
                                     "50:application/x-sharedlib:*.so.[0-9]*\n"
                                     "50:text/x-makefile:[Mm]akefile\n"
                                     "50:text/x-makefile:GNUmakefile\n"
                                     "10:text/x-readme:README*\n"
                                     "50:application/x-trash:*~\n"
                                     "50:text/x-vdr:[0-9][0-9][0-9].vdr\n"
                                     "50:text/x-old:?ld.sav\n"
                                     "50:text/x-mine:\xC3\x84rger\n"
                                     "broken line\n"
                                     "50:text/x-empty:\n";

TEST(NameTypeKeys, NamesShareAKeyWhenTheirTypeCanOnlyDependOnIt) {
    NameTypeKeys keys;
    keys.AddGlobs2(kGlobs2);
    ASSERT_TRUE(keys.HasPatterns());
    const struct {
        const char* name;
        const char* key;
    } cases[] = {
        // From the first dot on: every "*." pattern looks at no more than that.
        {"x.c", ".c"},
        {"y.C", ".C"}, // case kept: a pattern may mind it
        {"a.tar.gz", ".tar.gz"},
        {"b.gz", ".gz"},
        {"photo00001.JPG", ".JPG"},
        {"libx.so.1.2", ".so.1.2"},
        {".hidden", ".hidden"},
        {"noextension", ""},
        {"GNUmakefile.bak", ".bak"}, // a name is matched whole, a start only as a start
        {"READ", ""},
        {"old.sav.txt", ".sav.txt"},
        // A pattern that looks at the rest of the name matches: the whole name is the key.
        {"Makefile", "/Makefile"},
        {"makefile", "/makefile"},
        {"MAKEFILE", "/MAKEFILE"}, // case ignored here: asking once more is only slower
        {"GNUmakefile", "/GNUmakefile"},
        {"README", "/README"},
        {"README.md", "/README.md"},
        {"notes.txt~", "/notes.txt~"},
        {"001.vdr", "/001.vdr"},
        {"old.sav", "/old.sav"},
        {"\xC3\xA4rger", "/\xC3\xA4rger"}, // another character's case: matched as any bytes
        {"", "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keys.KeyOf(c.name), c.key) << c.name;
    }
}

TEST(NameTypeKeys, WithoutPatternsEveryNameIsItsOwnKey) {
    NameTypeKeys keys;
    EXPECT_FALSE(keys.HasPatterns());
    EXPECT_EQ(keys.KeyOf("x.c"), "/x.c");
    EXPECT_EQ(keys.KeyOf("Makefile"), "/Makefile");
}

} // namespace
