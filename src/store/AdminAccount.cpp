/*
 * Reads, writes and checks the administrator's password file. ReadAccount checks the whole file
 * (length, magic, version, and a NUL-ended stored form of allowed characters) and turns every
 * mismatch into Damaged rather than NotSetUp. SetPassword builds the 19 bytes and writes them
 * through a ReplacementFile. CheckPassword consults the lockout before reading, then compares
 * stored forms and records the outcome in the audit log.
 */
#include "AdminAccount.h"

#include "AuditLog.h"
#include "model/LittleEndian.h"
#include "platform/FileHandle.h"
#include "platform/ReplacementFile.h"

#include <algorithm>
#include <array>

namespace AdminAccount {

namespace {

constexpr std::array<std::uint8_t, 4> magic = {'V', 'S', 'K', 'S'};
constexpr std::int32_t version = 1;
constexpr std::size_t versionAt = magic.size();
constexpr std::size_t formAt = versionAt + 4;
constexpr std::size_t fileSize = formAt + PasswordForm::width;
static_assert(fileSize == 19);

// Longer than any doctor's login can be, so that no doctor shares the
// administrator's salt.
constexpr std::string_view saltName = "administrator";

constexpr std::string_view formAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789./";

// A stored form is exactly capacity characters, each from formAlphabet; a truncated or hand-edited
// field fails and marks the file damaged.
bool IsStoredForm(const PasswordForm& form) {
    const std::string_view text = form.View();
    return text.size() == PasswordForm::capacity &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return formAlphabet.find(c) != std::string_view::npos; });
}

Stored Damaged(const QString& cause) {
    return {State::Damaged, {}, Failure{ErrorCode::AdminAccountDamaged, {}, cause}};
}

} // namespace

Stored ReadAccount() {
    FileHandle handle =
        FileHandle::Open(file, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                         FileHandle::Sharing::SharedRead);
    if (!handle.IsOpen()) {
        // Only a missing file means not set up; any other open failure counts as damage.
        if (handle.Failure() == OpenFailure::Missing) {
            return {};
        }
        return Damaged(QStringLiteral("Soubor nelze otevřít."));
    }
    // One byte more than the file has, to tell a longer file.
    std::array<std::uint8_t, fileSize + 1> bytes{};
    // With fileSize + 1 asked for, a 19-byte file reads 19, a longer one 20 and a shorter one
    // fewer, so both of the latter fail the length check.
    const std::size_t read = handle.Read(bytes.data(), bytes.size());
    if (read != fileSize || !std::equal(magic.begin(), magic.end(), bytes.begin()) ||
        ReadInt32LE(bytes.data() + versionAt) != version) {
        return Damaged(QStringLiteral("Soubor má špatnou délku nebo neznámý formát."));
    }
    Stored stored{State::SetUp, {}};
    stored.form.ReadField(bytes.data() + formAt);
    // The field's last byte must be the NUL that ends it.
    if (bytes[fileSize - 1] != 0 || !IsStoredForm(stored.form)) {
        return Damaged(QStringLiteral("Uložené heslo není platné."));
    }
    return stored;
}

Outcome SetPassword(std::string_view typedPassword) {
    std::array<std::uint8_t, fileSize> bytes{};
    std::copy(magic.begin(), magic.end(), bytes.begin());
    WriteInt32LE(bytes.data() + versionAt, version);
    StoredPasswordForm(saltName, typedPassword).WriteField(bytes.data() + formAt);
    ReplacementFile out(file);
    // Any failed step returns before the audit entry, so only a stored change is logged.
    if (!out.IsOpen() || out.Write(bytes.data(), bytes.size()) != bytes.size() || !out.Commit()) {
        return Failure{ErrorCode::CannotWriteToDisk};
    }
    RecordAudit(auditByAdministrator, AuditAction::AdminPasswordChanged);
    return {};
}

CheckAnswer CheckPassword(std::string_view typedPassword, PasswordLockout& lockout) {
    // During a wait the file is not read and the password not compared, so guesses then neither
    // count nor get judged.
    if (const std::int64_t wait = lockout.SecondsToWait(); wait > 0) {
        return {Check::Wait, wait};
    }
    Stored stored = ReadAccount();
    switch (stored.state) {
    case State::NotSetUp:
        return {Check::NotSetUp};
    case State::Damaged:
        return {Check::Damaged, 0, std::move(stored.failures)};
    case State::SetUp:
        break;
    }
    if (SamePasswordForm(StoredPasswordForm(saltName, typedPassword), stored.form)) {
        lockout.Right();
        RecordAudit(auditByAdministrator, AuditAction::AdminLogin);
        return {Check::Right};
    }
    lockout.Wrong();
    RecordAudit(auditByNobody, AuditAction::AdminLoginFailed);
    // The wait returned after a wrong password already counts this one, so the caller can show it
    // at once.
    return {Check::Wrong, lockout.SecondsToWait()};
}

} // namespace AdminAccount
