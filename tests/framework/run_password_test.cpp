// run_password_test.cpp - the password store end to end through the
// fixture saver: values in the older forms accepted and rewritten as a
// hash, protection that fails closed whatever the file holds or fails to
// give, and Change Password over values of no known form.
#include <cctype>

#include "run_fixture.h"

namespace {

// A typed password as the store keeps it now: the hash of its upper case.
std::string HashedForm(const std::string& plain) {
    std::string upper = plain;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    char hash[PASSWORD_HASH_SIZE];
    EXPECT_TRUE(HashPasswordText(upper.c_str(), hash));
    std::string out = hash;
    WipePassword(hash, sizeof hash);
    return out;
}

std::string WithPassword(const std::string& keys, const std::string& stored) {
    return Section(keys) + "[ScreenSaver]\nPassword=" + stored + "\n";
}

// The prompt's script: a key brings it, `typed` goes in, OK; then the
// saver closes, or the Incorrect-password box comes and it runs on.
std::string PromptScript(const std::string& typed, bool closes) {
    std::string script = std::string(kSaver) + "key SPACE\nwait-dialog 2001\n";
    if (!typed.empty()) script += "set-text 107 \"" + typed + "\"\n";
    script += "press IDOK\n";
    script += closes ? kClosed : "wait-dialog 2002\npress IDOK\nwait-gone dialog 2001\nwait 300\n";
    return script;
}

// The early scramble of "Hunter2Z", as the first releases stored it.
const char kEarlyHunter[] = "t<`.z?mu";

}  // namespace

TEST_F(FrameworkRun, OlderValuesAreAcceptedAndRewrittenAsAHash) {
    // At the prompt: the right entry closes the saver and leaves a hash;
    // a wrong one leaves the value as it was. Before, the owner of an
    // early value was locked out and the text below passed for it.
    struct Case {
        const char* what;
        std::string stored, typed;
        bool right;
        const char* password;  // what the hash written must be right for
    } cases[] = {
        {"classic", StoredForm("Secret7"), "secret7", true, "Secret7"},
        {"early", kEarlyHunter, "Hunter2Z", true, "HUNTER2Z"},
        {"early, what passed for it", kEarlyHunter, "TUN.Z?MZ", false, nullptr},
        {"hash", HashedForm("Secret7"), "SECRET7", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run_.WriteIni(WithPassword("PWProtected=1\nmousemove=0\n", c.stored));
        RunResult result = Run(PromptScript(c.typed, c.right), kRun, kShort);
        EXPECT_EQ(result.status, c.right ? 0 : kStillRunning) << result.errors;
        std::string now = IniValue(run_.Ini(), "ScreenSaver", "Password");
        if (c.password)
            EXPECT_TRUE(IsHashOf(now, c.password)) << now;
        else
            EXPECT_EQ(now, c.stored);
        EXPECT_EQ(result.Count("WritePrivateProfileString(\"ScreenSaver\""), c.password ? 1 : 0);
    }
    // In Change Password: the right old password against an early value,
    // with new entries that differ, still rewrites it as its hash; with a
    // new password, that one's hash is written.
    std::string mismatch = kMismatch;
    mismatch.replace(mismatch.find("\n\n"), 2, "\\n\\n");
    std::string wrongOld = kWrongOld;
    wrongOld.replace(wrongOld.find("\n\n"), 2, "\\n\\n");
    struct Change {
        const char* old;
        const char* fresh;
        const char* retyped;
        const char* box;       // nullptr: the dialog closes
        const char* password;  // what the value is a hash of after; nullptr: unchanged
    } changes[] = {
        {"Hunter2Z", "Fresh9", "fresh9", nullptr, "FRESH9"},
        {"hunter2z", "Fresh9", "Fresh8", mismatch.c_str(), "Hunter2Z"},
        {"TUN.Z?MZ", "Fresh9", "Fresh9", wrongOld.c_str(), nullptr},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.old);
        run_.WriteIni(WithPassword("PWProtected=1\n", kEarlyHunter));
        std::string script = std::string("wait-dialog 2003\npress 109\nwait-dialog 2000\nset-text 104 \"") + c.old +
                             "\"\nset-text 105 \"" + c.fresh + "\"\nset-text 106 \"" + c.retyped + "\"\npress IDOK\n";
        if (c.box)
            script += std::string("wait-messagebox\nexpect-messagebox \"") + c.box +
                      "\"\npress IDOK\nwait-gone messagebox\npress IDCANCEL\n";
        script += "wait-gone dialog 2000\npress IDCANCEL\n";
        RunResult result = Run(script, kSettings);
        EXPECT_EQ(result.status, 1) << result.errors;
        std::string now = IniValue(run_.Ini(), "ScreenSaver", "Password");
        if (c.password)
            EXPECT_TRUE(IsHashOf(now, c.password)) << now;
        else
            EXPECT_EQ(now, kEarlyHunter);
    }
}

TEST_F(FrameworkRun, ProtectionFailsClosed) {
    const std::string hash = HashedForm("Secret7");
    struct Case {
        const char* what;
        std::string ini;
        std::vector<std::string> switches;
        const char* typed;
        bool closes;
    } cases[] = {
        // Hand-edited values of no form: no entry is right, the empty one
        // included.
        {"Password==", WithPassword("PWProtected=1\nmousemove=0\n", "="), {}, "", false},
        {"Password='='", WithPassword("PWProtected=1\nmousemove=0\n", "'='"), {}, "", false},
        {"broken hash",
         WithPassword("PWProtected=1\nmousemove=0\n", "$argon2id$v=19$m=65536,t=2,p=1$x"),
         {},
         "",
         false},
        // No key but a file that can be read: no password is set.
        {"no key", Section("PWProtected=1\nmousemove=0\n"), {}, "", true},
        {"no key, text typed", Section("PWProtected=1\nmousemove=0\n"), {}, "x", false},
        // Every read of the password fails: nothing unlocks, the right
        // password included, and the empty entry least of all.
        {"reads fail, password set",
         WithPassword("PWProtected=1\nmousemove=0\n", hash),
         {"--fail=GetPrivateProfileString"},
         "",
         false},
        {"reads fail, right password",
         WithPassword("PWProtected=1\nmousemove=0\n", hash),
         {"--fail=GetPrivateProfileString"},
         "Secret7",
         false},
        {"reads fail, no key", Section("PWProtected=1\nmousemove=0\n"), {"--fail=GetPrivateProfileString"}, "", false},
        // Without its section name the saver cannot read whether it is
        // protected: it asks for the shared password.
        {"no section name, right", WithPassword("", hash), {"--fail=LoadString@1"}, "Secret7", true},
        {"no section name, empty", WithPassword("", hash), {"--fail=LoadString@1"}, "", false},
        // One failed read of the password at the prompt: the value read at
        // the start decides.
        {"prompt's read fails",
         WithPassword("PWProtected=1\nmousemove=0\n", hash),
         {"--fail=GetPrivateProfileString@2"},
         "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run_.WriteIni(c.ini);
        std::vector<std::string> switches = kShort;
        switches.insert(switches.end(), c.switches.begin(), c.switches.end());
        RunResult result = Run(PromptScript(c.typed, c.closes), kRun, switches);
        EXPECT_EQ(result.status, c.closes ? 0 : kStillRunning) << result.errors;
        EXPECT_GE(Dialogs(result, 2001), 1) << result.trace;
        EXPECT_EQ(run_.Ini(), c.ini) << "a refused or failed check wrote the store";
    }
}

TEST_F(FrameworkRun, ChangePasswordOverAValueOfNoFormOrNone) {
    // A value of no form counts as a password set that no old entry is
    // right for: it cannot be changed here.
    const std::string ini = WithPassword("PWProtected=1\n", "=");
    std::string wrongOld = kWrongOld;
    wrongOld.replace(wrongOld.find("\n\n"), 2, "\\n\\n");
    for (const char* old : {"x", "Secret7"}) {
        run_.WriteIni(ini);
        RunResult result = Run(std::string("wait-dialog 2003\npress 109\nwait-dialog 2000\nexpect-enabled 104 yes\n") +
                                   "set-text 104 \"" + old + "\"\nset-text 105 \"New1\"\nset-text 106 \"New1\"\n" +
                                   "press IDOK\nwait-messagebox\nexpect-messagebox \"" + wrongOld +
                                   "\"\npress IDOK\nwait-gone messagebox\npress IDCANCEL\nwait-gone dialog 2000\n"
                                   "press IDCANCEL\n",
                               kSettings);
        EXPECT_EQ(result.status, 1) << old << result.errors;
        EXPECT_EQ(run_.Ini(), ini) << old;
    }
    // A file that gives no value at all is no password: the first-password
    // form, as for a user without a profile file yet.
    run_.WriteIni(WithPassword("PWProtected=1\n", HashedForm("Secret7")));
    RunResult result =
        Run("wait-dialog 2003\npress 109\nwait-dialog 2000\nexpect-enabled 104 no\nexpect-enabled 105 yes\n"
            "press IDCANCEL\nwait-gone dialog 2000\npress IDCANCEL\n",
            kSettings, {"--fail=GetPrivateProfileString"});
    EXPECT_EQ(result.status, 1) << result.errors;
}

TEST_F(FrameworkRun, AHashThatCannotBeMadeIsSaidAndWritesNothing) {
    // The fixture built with a hash that always fails (fixture/failing_hash.cpp).
    run_.WriteIni(Section("PWProtected=1\n"));
    RunResult result =
        Run("wait-dialog 2003\npress 109\nwait-dialog 2000\nset-text 105 \"Secret7\"\nset-text 106 \"Secret7\"\n"
            "press IDOK\nwait-messagebox\nexpect-messagebox \"The new password could not be stored.\\n\\nQuit one or "
            "more applications to increase available memory, and then try again.\"\npress IDOK\n"
            "wait-gone dialog 2000\npress IDCANCEL\n",
            kSettings, {}, "fixture_nohash");
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(IniValue(run_.Ini(), "ScreenSaver", "Password"), "<missing>");
    EXPECT_EQ(result.Count("WritePrivateProfileString(\"ScreenSaver\""), 0);
    // An older value is still right, and stays as it was until a hash can
    // be made; a hash that cannot be checked is right for no entry.
    run_.WriteIni(Protected("Secret7"));
    result = Run(PromptScript("Secret7", true), kRun, kShort, "fixture_nohash");
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(IniValue(run_.Ini(), "ScreenSaver", "Password"), StoredForm("Secret7"));
    run_.WriteIni(WithPassword("PWProtected=1\nmousemove=0\n", HashedForm("Secret7")));
    result = Run(PromptScript("Secret7", false), kRun, kShort, "fixture_nohash");
    EXPECT_EQ(result.status, kStillRunning) << result.errors;
}
