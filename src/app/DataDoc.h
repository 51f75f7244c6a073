// The base of the surface and image documents: opening and saving through the file services
// with the adaptation to what a format keeps, undo and redo over several levels, the
// coordinate-system commands both documents share, and the pixel status pane.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "app/Document.h"
#include "app/UndoHistory.h"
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

    // Undo and redo of the whole data object over the levels of an UndoStack (UndoHistory.h):
    // at most UndoDepth() levels and UndoMemoryLimit() bytes, the oldest dropped first. After
    // Undo and Redo the document is modified unless it is back at the state on disk. Each
    // level taken, undone or redone is told to the views (NotifyViewState) so that their own
    // view-state levels stay in step.
    virtual void RecordUndo() = 0;
    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // The levels held on each side.
    virtual std::size_t UndoCount() const = 0;
    virtual std::size_t RedoCount() const = 0;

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
    // The "Yes" of the "Resample?" question, once the Resample dialog set up for square pixels
    // was answered (AskSquarePixels): the resampling. False when it failed (a grid too large or
    // degenerate), the data unchanged.
    virtual bool ResampleToSquarePixels(const ResampleRequest& request) = 0;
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
    // The data is now what the file holds (after a save): the undo history marks its level.
    virtual void MarkSavedLevel() = 0;

private:
    // Changes the Transform2D under undo and refreshes with hint 1.
    template <class Change>
    void ChangeTransform(Change change);

    FileServiceList services_;
    std::string refusal_;
    IFileService* currentService_ = nullptr;
    std::optional<Segment> profileSegment_;
};

// What one level of undo holds in memory: the heights of a surface, the bitmap of an image.
class Surface;
class Image;
std::size_t UndoLevelBytes(const Surface& surface);
std::size_t UndoLevelBytes(const Image& image);

// The undo history and the save backup of one data type (Surface or Image).
template <class T>
class CDataDoc : public CCoordinateDataDoc {
public:
    using CCoordinateDataDoc::CCoordinateDataDoc;

    ICoordinateData& Data() override { return data_; }
    using CCoordinateDataDoc::Data;
    T& Object() { return data_; }
    const T& Object() const { return data_; }
    // The data the next Undo or Redo brings back, nullptr when there is none.
    const T* UndoCopy() const { return history_.UndoTop(); }
    const T* RedoCopy() const { return history_.RedoTop(); }

    void RecordUndo() override {
        history_.Record(data_, UndoLevelBytes(data_), IsModified(), Depth(), UndoMemoryLimit());
        NotifyViewState(ViewStateNotice::Snapshot);
    }
    bool CanUndo() const override { return history_.CanUndo(); }
    bool CanRedo() const override { return history_.CanRedo(); }
    std::size_t UndoCount() const override { return history_.UndoCount(); }
    std::size_t RedoCount() const override { return history_.RedoCount(); }
    void Undo() override {
        if (!history_.CanUndo()) return;
        history_.Undo(data_, UndoLevelBytes(data_));
        NotifyViewState(ViewStateNotice::Undo);
        SetModifiedFlag(!history_.AtSavedState());
    }
    void Redo() override {
        if (!history_.CanRedo()) return;
        history_.Redo(data_, UndoLevelBytes(data_), IsModified(), Depth(), UndoMemoryLimit());
        NotifyViewState(ViewStateNotice::Redo);
        SetModifiedFlag(!history_.AtSavedState());
    }

protected:
    // The end of a command that worked on a copy: undo is recorded only now that the change is
    // certain, then `changed` becomes the data; modified, views updated with `hint`.
    // The data moves into the undo level rather than being copied there: a large map costs the
    // working copy only.
    void Commit(T&& changed, int hint) {
        NotifyViewState(ViewStateNotice::Snapshot);
        const std::size_t bytes = UndoLevelBytes(data_);
        history_.Record(std::move(data_), bytes, IsModified(), Depth(), UndoMemoryLimit());
        data_ = std::move(changed);
        Changed(hint);
    }
    void MarkSavedLevel() override { history_.MarkSaved(); }
    int Rows() const override { return data_.GetSize().height; }
    int Columns() const override { return data_.GetSize().width; }
    // A new or opened document starts without undo levels, at the state on disk.
    void ResetData() override {
        data_ = T();
        history_.Clear();
    }
    void KeepBackup() override { backup_ = std::make_unique<T>(data_); }
    void RestoreBackup() override {
        if (backup_) data_ = std::move(*backup_);
        backup_.reset();
    }
    void DropBackup() override { backup_.reset(); }

    T data_;

private:
    static std::size_t Depth() { return static_cast<std::size_t>(UndoDepth()); }

    UndoStack<T> history_;
    std::unique_ptr<T> backup_;
};

}  // namespace orvane
