#include "store/PasswordForm.h"
#include "model/Cp1250.h"

#include <gtest/gtest.h>

namespace {

// Expected forms computed apart from the program, with Python's
// hashlib.pbkdf2_hmac and the same encoding of the top 60 bits.
TEST(PasswordForm, MatchesIndependentlyComputedForms) {
    EXPECT_EQ(StoredPasswordForm("jnovak", "heslo1"), ".XubwwJp8I");
    EXPECT_EQ(StoredPasswordForm("novak", "heslo1"), "ix.G.KyVdm");
    const auto czech = Cp1250::Encode(QStringLiteral("Žluť"));
    ASSERT_TRUE(czech);
    EXPECT_EQ(StoredPasswordForm("jnovak", *czech), "fIMW5U24DU");
}

TEST(PasswordForm, ComparesWholeFormsOnly) {
    const PasswordForm form = StoredPasswordForm("jnovak", "heslo1");
    EXPECT_TRUE(SamePasswordForm(form, PasswordForm(".XubwwJp8I")));
    EXPECT_FALSE(SamePasswordForm(form, PasswordForm(".XubwwJp8")));
    EXPECT_FALSE(SamePasswordForm(form, PasswordForm(".XubwwJp8J")));
    EXPECT_FALSE(SamePasswordForm(form, PasswordForm()));
}

} // namespace
