// The administrator's account data/spravce.per holds the input: it is set
// up only when it is whole, and a file that is there is never taken for
// one that is not, which would let anyone choose a new password.

#include "FuzzedStore.h"
#include "store/AdminAccount.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = InputBytes(data, size);
    FuzzedStore store(AdminAccount::file, bytes);
    AdminAccount::State state = AdminAccount::State::NotSetUp;
    std::string form;
    const bool completed = store.ReadOnly([&] {
        const AdminAccount::Stored stored = AdminAccount::ReadAccount();
        state = stored.state;
        form = std::string(stored.form.View());
        Require(stored.failures.Succeeded() == (state == AdminAccount::State::SetUp),
                "only a damaged account has failures");
    });
    Require(completed, "the account is read");
    Require(state != AdminAccount::State::NotSetUp, "a file that is there is never no account");
    if (state == AdminAccount::State::SetUp) {
        Require(bytes.size() == 19 &&
                    bytes.starts_with(std::string_view("VSKS\x01\x00\x00\x00", 8)),
                "an account in use is whole and of the known version");
        Require(form.size() == 10 && bytes.substr(8, 10) == form,
                "the stored form is the one the file holds");
    }
    return 0;
}
