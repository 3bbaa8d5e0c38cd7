// Writes the seed corpus of the restore_archive target: a sound backup of
// a small store made by the program, and the archives a restore must
// refuse, crafted entry by entry: a path out of the data folder, links,
// devices and pipes, manifests that lie about a file, archives cut short
// or with a flipped byte, a manifest and files longer than the program
// writes, and many entries. Run by hand after a change of the archive's
// format:
//     fuzz_archive_seeds tests/fuzz/corpus
// Seeds are named "seed-*"; other files (inputs the fuzzer found) are kept.

#include "FuzzedStore.h"
#include "HandMadeArchive.h"
#include "StoredPatients.h"
#include "TempWorkDir.h"
#include "maintenance/Backup.h"
#include "store/FilePrimitives.h"
#include "store/PatientsFile.h"
#include "store/UsersFile.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path seeds;

void Craft(const std::string& name, const std::function<void(HandMadeArchive&)>& entries) {
    HandMadeArchive archive((seeds / ("seed-" + name)).string());
    entries(archive);
}

void Put(const std::string& name, const std::string& bytes) {
    WriteWholeFile(seeds / ("seed-" + name), bytes);
}

// A doctor with one patient and his notes, as the program stores them.
std::string SoundBackup() {
    TempWorkDir dir;
    Session session;
    LogInDoctorZero(session);
    UserRecord doctor;
    doctor.login.Set("anna");
    Require(SaveUser(doctor).Succeeded(), "the doctor is stored");
    Require(WriteLastLogin("anna").Succeeded(), "the last login is stored");
    session.patient = MakePatient("750101-1234");
    const PatientSave saved = SavePatient(session, session.patient, QStringLiteral("poznámky:\n"));
    Require(saved.stored && !saved.notesFailed, "the patient is stored");
    if (!BackUpStore("zaloha.tar.zst").done) {
        std::fprintf(stderr, "the sound backup failed\n");
        std::exit(1);
    }
    return ReadWholeFile("zaloha.tar.zst");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_archive_seeds CORPUS-FOLDER\n");
        return 2;
    }
    seeds = fs::absolute(argv[1]) / "restore_archive";
    fs::create_directories(seeds);

    const std::string sound = SoundBackup();
    Put("sound", sound);
    Put("cut-short", sound.substr(0, sound.size() / 2));
    std::string flipped = sound;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x10);
    Put("flipped-byte", flipped);
    Put("empty", "");

    const std::string drs(UserRecord::size, 'a');
    const auto store = [&](HandMadeArchive& archive) {
        archive.Add("data", AE_IFDIR);
        archive.Add("data/drs.per", AE_IFREG, drs);
    };
    Craft("out-of-the-folder", [&](HandMadeArchive& archive) {
        store(archive);
        archive.Add("data/../x", AE_IFREG, "x");
        archive.AddManifest();
    });
    Craft("absolute-path", [&](HandMadeArchive& archive) { archive.Add("/tmp/x", AE_IFREG, "x"); });
    Craft("symbolic-link", [&](HandMadeArchive& archive) {
        store(archive);
        archive.Add("data/last.per", AE_IFLNK, {}, "/etc/shadow");
        archive.AddManifest();
    });
    Craft("hard-link", [&](HandMadeArchive& archive) {
        store(archive);
        archive.AddHardLink("data/drszal.per", "data/drs.per");
        archive.AddManifest();
    });
    Craft("device-and-pipe", [&](HandMadeArchive& archive) {
        store(archive);
        archive.Add("data/cfg.per", AE_IFCHR);
        archive.Add("data/last.per", AE_IFIFO);
        archive.AddManifest();
    });
    Craft("manifest-lies-about-a-size", [&](HandMadeArchive& archive) {
        store(archive);
        // Appended, not added: GCC 12 at -O3 sees a false overlap in
        // " " + std::to_string(...) (-Wrestrict).
        std::string listed = " ";
        listed += std::to_string(drs.size());
        listed += " ";
        archive.manifest.replace(archive.manifest.find(listed), listed.size(), " 12 ");
        archive.AddManifest();
    });
    Craft("manifest-lists-a-missing-file", [&](HandMadeArchive& archive) {
        store(archive);
        archive.AddManifest("f " + std::string(64, '0') + " 5 data/last.per\n");
    });
    Craft("file-not-in-the-manifest", [&](HandMadeArchive& archive) {
        store(archive);
        const std::string listed = archive.manifest;
        archive.Add("data/last.per", AE_IFREG, "anna");
        archive.manifest = listed;
        archive.AddManifest();
    });
    Craft("two-manifests", [&](HandMadeArchive& archive) {
        store(archive);
        archive.AddManifest();
        archive.AddManifest();
    });
    Craft("sample-file-far-too-long", [&](HandMadeArchive& archive) {
        store(archive);
        archive.Add("data/0", AE_IFDIR);
        archive.Add("data/0/3", AE_IFDIR);
        archive.AddZeros("data/0/3/1.mer", std::uint64_t(2) << 30);
        archive.AddManifest();
    });
    Craft("huge-manifest", [&](HandMadeArchive& archive) {
        store(archive);
        archive.AddZeros(manifestName, std::uint64_t(1) << 30);
    });
    Craft("many-entries", [&](HandMadeArchive& archive) {
        store(archive);
        for (int n = 0; n < 200; ++n) {
            archive.Add("data/" + std::to_string(n), AE_IFDIR);
        }
        archive.AddManifest();
    });
    return 0;
}
