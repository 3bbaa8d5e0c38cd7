// The marks of the doctors who must choose a new password,
// data/zmenahesla.per, hold the input: a doctor is due only when his login
// is one of the file's whole fields, and a damaged file is said.

#include "FuzzedStore.h"
#include "store/PasswordChangeMarks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = InputBytes(data, size);
    FuzzedStore store(PasswordChangeMarks::file, bytes);
    const bool whole = bytes.size() >= 8 && (bytes.size() - 8) % 9 == 0 &&
                       bytes.starts_with(std::string_view("VSKH\x01\x00\x00\x00", 8));
    for (const std::string_view login : {"anna", "novak", ""}) {
        bool due = false;
        bool failed = false;
        const bool completed = store.ReadOnly([&] {
            const Result<bool> read = PasswordChangeMarks::IsDue(login);
            due = read.HasValue() && read.Value();
            failed = read.Failures().Failed();
        });
        Require(completed, "the marks are read");
        Require(!due || whole, "only a whole file marks a doctor");
        Require(failed || whole, "a file that is not whole is said");
        if (due) {
            bool found = false;
            for (std::size_t at = 8; at + 9 <= bytes.size(); at += 9) {
                found = found || bytes.substr(at, 9).starts_with(std::string(login) + '\0');
            }
            Require(found, "a doctor due is named by a field of the file");
        }
    }
    return 0;
}
