#pragma once

#include <edflib.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

// An annotation of an EDF+ file as EDFlib's reader gives it: onset and
// duration in its units of 100 ns (a duration of -1 s when none is given),
// and its text.
using EdfAnnotation = std::tuple<long long, long long, std::string>;

// Every annotation of the EDF+ file, in the file's order; none when
// EDFlib's reader does not open the file.
inline std::optional<std::vector<EdfAnnotation>> EdfAnnotationsOf(const std::string& path) {
    edf_hdr_struct header{};
    if (edfopen_file_readonly(path.c_str(), &header, EDFLIB_READ_ALL_ANNOTATIONS) != 0) {
        return std::nullopt;
    }
    std::vector<EdfAnnotation> annotations;
    for (long long i = 0; i < header.annotations_in_file; ++i) {
        edf_annotation_struct annotation{};
        edf_get_annotation(header.handle, int(i), &annotation);
        annotations.emplace_back(annotation.onset, annotation.duration_l, annotation.annotation);
    }
    edfclose_file(header.handle);
    return annotations;
}
