// The last login data/last.per holds the input: what is read is a login
// that fits the login field and starts the file.

#include "FuzzedStore.h"
#include "store/DataPaths.h"
#include "store/UsersFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = InputBytes(data, size);

    FuzzedStore store(DataPaths::lastLoginFile, bytes);
    FixedText<9> login;
    const bool completed = store.ReadOnly([&] { login = ReadLastLogin().Value(); });
    Require(completed, "the last login is read");

    Require(login.View().size() <= login.capacity, "the last login fits the login field");
    Require(bytes.starts_with(login.View()), "the last login is read from the file's start");
    if (bytes.size() <= login.capacity && bytes.find('\0') == std::string_view::npos) {
        Require(login.View() == bytes, "a login as it is stored reads back whole");
    }
    return 0;
}
