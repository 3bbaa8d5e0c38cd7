#include "PatientsFile.h"

#include "DirectoryNumber.h"
#include "UsersFile.h"

std::optional<std::string> PatientDirectoryPath(const UserRecord& user,
                                                const PatientRecord& patient) {
    const auto userDirectory = UserDirectoryPath(user);
    if (!userDirectory || !IsDirectoryNumber(patient.dirNumber.View())) {
        return std::nullopt;
    }
    return *userDirectory + "/" + std::string(patient.dirNumber.View());
}
