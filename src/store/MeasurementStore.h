#pragma once

#include "model/EventMarker.h"
#include "model/MeasurementRecord.h"
#include "model/Outcome.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

class PressureCurve;
struct MeasurementRun;
struct Session;

// The current patient's stored measurements in his directory: the index
// mer.per of 26-byte records, oldest first, with its backup twin
// merzal.per, and for each measurement the sample file "<n>.mer" and the
// notes file "<n>.mem" named by its file number. A file number becomes a
// path only when it is 1 to 8 decimal digits; a record with any other is
// damaged (error 4). The store shows nothing: each operation returns its
// failures, in the order the user is to be told of them, for the caller
// to show.
// The session names the doctor and the patient; the run is the current
// one, which is stored here; the store reads it and never changes it: the
// caller records what an operation did to it.
class MeasurementStore {
public:
    MeasurementStore(Session& session, const MeasurementRun& run);

    // The current patient's directory; nothing when no patient number or
    // doctor's directory can name one.
    std::optional<std::string> PatientDirectory() const;

    // The entries of the three lists of stored measurements, newest first
    // ("05.03.2003 - 14:07"); none when the lists are to show no stored
    // measurement: no patient, no index, an index held by a writer, or one
    // that cannot be read (error 2, error 4 for a link or non-file in its
    // place) or whose length is not a whole number of records (error 4).
    [[nodiscard]] Result<QStringList> ListEntries() const;

    // The index record at this position, read with a shared open. None
    // when the index cannot be opened or has no such record; an index that
    // is there but cannot be read and a record cut short are failures.
    [[nodiscard]] Result<MeasurementRecord> ReadRecord(int position) const;

    // The patient directory and the record's file number, to which ".mer"
    // names the sample file and ".mem" the notes file; none (error 4) when
    // the file number is damaged or there is no directory.
    [[nodiscard]] Result<std::string> FileStem(const MeasurementRecord& record) const;

    // Writes the current measurement's sample file stem + ".mer", its
    // notes stem + ".mem" and, when it has markers, its marker file (see
    // MarkerFile), all flushed to the disk. Fails with error 1,
    // after error 2 or 4 when the sample file cannot be made, when there is
    // no current measurement or the samples could not be stored whole.
    // Throws EFCreateError when the notes cannot be written.
    [[nodiscard]] Outcome WriteMeasurementFiles(const std::string& stem, const QString& notes);

    // Stores the current measurement with these notes under the lowest free
    // file number and appends its index record. The file number it was
    // stored under only when the samples, the notes and the record are all
    // on the disk; the run is then saved under it (a twin that could not be
    // refreshed first is a failure beside it). Otherwise what was written is
    // removed again and mer.per is as before; the notes' EFCreateError is
    // thrown on after that.
    [[nodiscard]] Result<FixedText<9>> StoreCurrentMeasurement(const QString& notes);

    // Appends the samples of the measurement at this index position to an
    // empty curve and notes its file number in the session's
    // selectedMeasurementNumber; the number is the result. None when there
    // is nothing to load; a damaged record, a missing sample file or one
    // that no run can have written (longer than the longest run, or not
    // whole records) is error 4.
    [[nodiscard]] Result<FixedText<9>> LoadMeasurement(PressureCurve& curve, int position);

    // The markers stored with the measurement of this record, which has
    // `samples` samples: none when it has no marker file. A damaged file
    // is error 4.
    [[nodiscard]] Result<EventMarkers> ReadMarkers(const MeasurementRecord& record,
                                                   std::size_t samples) const;

    // Replaces the markers stored with the measurement of this file number
    // (with none, its marker file goes). Error 4, and nothing written, when
    // no sample file of the number is there (another copy of the program
    // deleted it); error 1 when the file cannot be written, which then
    // keeps the markers it held.
    [[nodiscard]] Outcome WriteMarkers(const FixedText<9>& fileNumber, const EventMarkers& markers);

    enum class Deletion { NotDeleted, Deleted, DeletedCurrentRun };

    // Removes the record at this position and the sample and notes files
    // of the file number that the record itself names. When it is the
    // record under which the current run was saved (DeletedCurrentRun), the
    // run counts as unsaved again. With a file number given, the
    // record is removed only while it still names that number: another
    // copy of the program on the same data folder may have removed an
    // earlier record since the list was read, and the position then names
    // a different measurement (error 4, nothing deleted). NotDeleted comes
    // with the failures that kept the record.
    [[nodiscard]] Result<Deletion>
    DeleteMeasurement(int position,
                      const std::optional<FixedText<9>>& expectedNumber = std::nullopt);

private:
    Session& session;
    const MeasurementRun& run;
};
