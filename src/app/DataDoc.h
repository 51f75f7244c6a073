// The base of the surface and image documents: opening and saving through the file services
// with the adaptation to what a format keeps, one-level undo and redo, the coordinate-system
// commands both documents share, and the pixel status pane.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "app/Document.h"
#include "core/CoordinateData.h"
#include "filetypes/FileService.h"

namespace orvane {

// What the "Pixel" dialog shows ("&Pixel Info").
struct PixelInfo {
    std::string rows;         // "%i"
    std::string columns;      // "%i"
    std::string pixelHeight;  // "%g %s"
    std::string pixelWidth;   // "%g %s"
    std::string aspect;       // "%g", or "---" when the height is 0
};

// The "*"-titled document of one data object (a surface or an image). Commands that change the
// data call RecordUndo first, then change it, set the modified flag and update the views with
// a ChangeHint.
class CCoordinateDataDoc : public CDocument {
public:
    // `services` are the formats this document opens and saves; `refusal` ends the message of
    // an extension none of them accepts (" is not a valid surface file extension").
    CCoordinateDataDoc(FileServiceList services, std::string refusal);
    ~CCoordinateDataDoc() override;

    virtual ICoordinateData& Data() = 0;
    const ICoordinateData& Data() const { return const_cast<CCoordinateDataDoc*>(this)->Data(); }
    const FileServiceList& Services() const { return services_; }
    // The service used to open or last save the document (the first one for a new document).
    IFileService* CurrentService() const { return currentService_; }

    // Undo and redo of the whole data object, one level each. `cleanAtUndo` says that the undo
    // copy is the state last opened or saved, so that undoing to it clears the modified flag.
    virtual void RecordUndo() = 0;
    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    bool CleanAtUndo() const { return cleanAtUndo_; }

    bool OnNewDocument() override;
    // Reads the file through the service of its extension under "Please wait...". Throws
    // CFileTypeException for an extension none of the services accepts.
    bool OnOpenDocument(const std::string& path) override;
    // Adapts the data to the format (the "Resample?" question for a general coordinate system,
    // then the fiducials, notes and transforms the format cannot keep), asks the format's own
    // question and writes through the safe save. A cancel or a failed write restores the data
    // exactly as it was and leaves the document modified under its old path; on success the
    // adapted data stays and every view is updated with kHintEverything.
    bool OnSaveDocument(const std::string& path) override;
    SaveFileRequest SaveAsRequest() const override;

    // --- Commands shared by both documents (the doing half; the dialogs' answers come in) ---
    // "&Notes...": the notes become `notes`; hint 0.
    void ReplaceNotes(const std::string& notes);
    // "Fi&ducials...": fiducial groups and labels taken from the edited copy; hint 0.
    void ReplaceFiducials(ICoordinateData& edited);
    // "Fiducial &Groups...", "Fiducial &Distance...": all coordinate data taken from the edited
    // copy (notes stay); hint 1.
    void ReplaceCoordinateData(ICoordinateData& edited);
    // "To &Data Center": pixel (cols ÷ 2, rows ÷ 2) becomes the origin; hint 1.
    void OriginToDataCenter();
    // "To C&orner": pixel corner (0, 0) becomes the origin; hint 1.
    void OriginToCorner();
    // Translate "&Arbitrary...": the origin moves by (dX, dY) in interpreted units; hint 1.
    void TranslateOrigin(double dx, double dy);
    // Where fiducial `point` of group `group` lies in interpreted units: the dX and dY that
    // move the origin onto it. An index out of range throws std::out_of_range.
    XYPoint InterpretedFiducial(size_t group, size_t point) const;
    // "&90° CW", "90° &CCW", "&180°": rotations of the coordinate system; hint 1.
    void Rotate90Clockwise();
    void Rotate90CounterClockwise();
    void Rotate180();
    // Rotate "&Arbitrary...": `degrees` counter-clockwise from +X; hint 1.
    void RotateByDegrees(double degrees);
    // "&Pixel Size...": pixel width and height multiplied by the factors (when both are non-zero
    // and not both 1; otherwise nothing happens); hint 1. True when something changed.
    bool ScalePixelSize(double width, double height);
    // "&File..." under Match: takes the Transform2D of a surface or image file. Messages: ext +
    // " is not a valid surface or image file extension.", "File is empty." or the format's.
    bool MatchFile(const std::string& path);
    // "&Pixel Info".
    PixelInfo GetPixelInfo() const;
    // The "Resample" dialog's preset: the current size, no interpolation; for square pixels
    // (`squarePixels`) the columns follow the rows through the extent's aspect ratio, for an
    // arbitrary grid they stay the current columns.
    ResampleRequest ResamplePreset(bool squarePixels) const;

    // The pixel pane: "%i H X %i W" and its tooltip.
    std::string PixelPaneText() const;
    virtual std::string PixelPaneTooltip() const = 0;

    // The line last drawn with a 2D view's line tool, in intrinsic coordinates: where the
    // line-profile view that the 2D view opens next starts. A copy handed over, as the mask and
    // the paths are; not part of undo. Nothing before a line was drawn.
    struct Segment {
        XYPoint start;
        XYPoint end;
    };
    const std::optional<Segment>& ProfileSegment() const { return profileSegment_; }
    void SetProfileSegment(XYPoint start, XYPoint end) { profileSegment_ = Segment{start, end}; }

protected:
    // Line breaks of the pixel tooltip ("\n\r" for surfaces, "\n" for images).
    std::string PixelTooltip(const char* lineBreak) const;
    virtual int Rows() const = 0;
    virtual int Columns() const = 0;
    // A fresh, empty data object to read a file into.
    virtual void ResetData() = 0;
    // A full copy of the data, taken before a save adapts it, and its restoration.
    virtual void KeepBackup() = 0;
    virtual void RestoreBackup() = 0;
    virtual void DropBackup() = 0;
    // The "Yes" of the "Resample?" question: the Resample dialog set up for square pixels, then
    // the resampling. False when the dialog was cancelled or the resampling failed.
    virtual bool ResampleToSquarePixels() = 0;
    // Drops what a format without a coordinate system cannot keep (AdaptForService).
    virtual void AdaptData(const IFileService& service);
    // The "Resample" dialog for square pixels preset for the current data; false on cancel.
    bool AskSquarePixels(ResampleRequest& request) const;
    // Reads a file that a command combines with this document's data, through the service of
    // its extension among this document's services, under "Please wait...". An extension none
    // of them accepts shows ext + the refusal; a failed read has shown the format's messages
    // (or "File is empty."). False leaves `into` to be discarded.
    bool LoadCompanion(const std::string& path, ICoordinateData& into);
    // True when `other` has this data's intrinsic lateral unit (text comparison); otherwise
    // shows "Error: Intrinsic units don't match".
    bool CheckIntrinsicUnits(const ICoordinateData& other) const;
    // The common end of every change: modified, views updated.
    void Changed(int hint);
    // The cleanAtUndo rule of RecordUndo and Redo: the copy about to become the undo copy is the
    // state on disk only when the undo slot was empty and the document is unmodified.
    void UpdateCleanAtUndo(bool undoSlotWasEmpty) {
        cleanAtUndo_ = undoSlotWasEmpty && !IsModified();
    }

private:
    // Changes the Transform2D under undo and refreshes with hint 1.
    template <class Change>
    void ChangeTransform(Change change);

    FileServiceList services_;
    std::string refusal_;
    IFileService* currentService_ = nullptr;
    bool cleanAtUndo_ = false;
    std::optional<Segment> profileSegment_;
};

// The undo and redo slots and the save backup of one data type (Surface or Image).
template <class T>
class CDataDoc : public CCoordinateDataDoc {
public:
    using CCoordinateDataDoc::CCoordinateDataDoc;

    ICoordinateData& Data() override { return data_; }
    using CCoordinateDataDoc::Data;
    T& Object() { return data_; }
    const T& Object() const { return data_; }
    const T* UndoCopy() const { return undo_.get(); }
    const T* RedoCopy() const { return redo_.get(); }

    void RecordUndo() override {
        UpdateCleanAtUndo(!undo_);
        if (!undo_) undo_ = std::make_unique<T>();
        *undo_ = data_;
        redo_.reset();
        NotifyViewState(ViewStateNotice::Snapshot);
    }
    bool CanUndo() const override { return undo_ != nullptr; }
    bool CanRedo() const override { return redo_ != nullptr; }
    void Undo() override {
        if (!undo_) return;
        redo_ = std::make_unique<T>(std::move(data_));
        data_ = std::move(*undo_);
        undo_.reset();
        NotifyViewState(ViewStateNotice::Undo);
        // Only the state last opened or saved is clean; any other undo copy differs from the
        // file (after a Save, undoing must mark the document modified again).
        SetModifiedFlag(!CleanAtUndo());
    }
    void Redo() override {
        if (!redo_) return;
        UpdateCleanAtUndo(!undo_);
        undo_ = std::make_unique<T>(std::move(data_));
        data_ = std::move(*redo_);
        redo_.reset();
        NotifyViewState(ViewStateNotice::Redo);
        SetModifiedFlag(true);
    }

protected:
    // The end of a command that worked on a copy: undo is recorded only now that the change is
    // certain, then `changed` becomes the data; modified, views updated with `hint`.
    // The data moves into the undo slot rather than being copied there: a large map costs the
    // working copy only.
    void Commit(T&& changed, int hint) {
        UpdateCleanAtUndo(!undo_);
        NotifyViewState(ViewStateNotice::Snapshot);
        undo_ = std::make_unique<T>(std::move(data_));
        redo_.reset();
        data_ = std::move(changed);
        Changed(hint);
    }
    int Rows() const override { return data_.GetSize().height; }
    int Columns() const override { return data_.GetSize().width; }
    void ResetData() override { data_ = T(); }
    void KeepBackup() override { backup_ = std::make_unique<T>(data_); }
    void RestoreBackup() override {
        if (backup_) data_ = std::move(*backup_);
        backup_.reset();
    }
    void DropBackup() override { backup_.reset(); }

    T data_;

private:
    std::unique_ptr<T> undo_;
    std::unique_ptr<T> redo_;
    std::unique_ptr<T> backup_;
};

}  // namespace orvane
