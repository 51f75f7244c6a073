// The small dialogs of the surface and image document commands. Each shows its preset, checks
// what was typed and gives the answers back; the document's method does the work.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "app/DataDoc.h"
#include "app/DocumentClipboard.h"
#include "app/UiRequests.h"

class QCheckBox;
class QGridLayout;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;

namespace orvane {

class NumberEdit;

// A dialog of number fields: OK is refused, with "Please enter a number." and the focus on the
// field, while a field does not hold a finite number.
class NumberFieldsDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    void accept() override;

protected:
    // Adds a number field preset to `value`, labelled `label` (its buddy), with `unit` after it
    // when not empty, on the next row of `grid`.
    NumberEdit* AddNumber(QGridLayout* grid, const QString& label, double value,
                          const QString& unit = {});
    std::vector<NumberEdit*> fields_;
};

// "Notes": the notes in a text box. Lines are shown with plain line breaks and given back with
// CR LF, the notes' own line ends.
class NotesDialog : public QDialog {
    Q_OBJECT
public:
    explicit NotesDialog(const std::string& notes, QWidget* parent = nullptr);
    QPlainTextEdit* Editor() const { return editor_; }
    // The notes as edited; exactly the preset when the text was not changed.
    std::string Answers() const;

private:
    std::string preset_;
    QString shown_;
    QPlainTextEdit* editor_;
};
// True on OK with notes that differ from the preset (given back in `notes`).
bool AskNotes(std::string& notes, QWidget* parent = nullptr);

// "Copy" and "Paste": check boxes "Coordinate System", "Fiducials", "Notes", "Pixel Data" and
// the buttons "All" and "None". Parts not in `available` are greyed (the paste of what the
// clipboard does not hold).
class ClipboardPartsDialog : public QDialog {
    Q_OBJECT
public:
    ClipboardPartsDialog(const QString& title, const ClipboardParts& preset,
                         const ClipboardParts& available, QWidget* parent = nullptr);
    ClipboardParts Answers() const;

private:
    QCheckBox* coordinateSystem_;
    QCheckBox* fiducials_;
    QCheckBox* notes_;
    QCheckBox* pixelData_;
};
bool AskClipboardParts(const QString& title, ClipboardParts& parts,
                       const ClipboardParts& available = ClipboardParts::All(),
                       QWidget* parent = nullptr);

// "Translate Coordinate System Origin": dX and dY in interpreted units (preset 0), or a fiducial
// to move the origin to, which fills both fields.
class TranslateDialog : public NumberFieldsDialog {
    Q_OBJECT
public:
    explicit TranslateDialog(const CCoordinateDataDoc& doc, QWidget* parent = nullptr);
    XYPoint Answers() const;
    QComboBox* Fiducials() const { return fiducials_; }

private:
    NumberEdit* dx_;
    NumberEdit* dy_;
    QComboBox* fiducials_;
};
bool AskTranslation(const CCoordinateDataDoc& doc, XYPoint& shift, QWidget* parent = nullptr);

// "Angle": degrees, preset 0, "(angles increase CCW from +X axis)".
bool AskAngle(double& degrees, QWidget* parent = nullptr);

// "Scale": Z (surfaces only), X and Y factors preset 1, "Lock Aspect Ratio" preset on (Y
// follows X). Also "Scale Pixel Size" with width and height.
struct ScaleFactors {
    double z = 1.0;
    double x = 1.0;
    double y = 1.0;
};
class ScaleDialog : public NumberFieldsDialog {
    Q_OBJECT
public:
    enum class Kind { SurfaceAxes, ImageAxes, PixelSize };
    explicit ScaleDialog(Kind kind, QWidget* parent = nullptr);
    ScaleFactors Answers() const;
    QCheckBox* Lock() const { return lock_; }

private:
    NumberEdit* z_ = nullptr;
    NumberEdit* x_;
    NumberEdit* y_;
    QCheckBox* lock_;
};
bool AskScale(ScaleDialog::Kind kind, ScaleFactors& factors, QWidget* parent = nullptr);

// "Pixel": rows, columns, pixel height and width, aspect ratio; read only.
class PixelInfoDialog : public QDialog {
    Q_OBJECT
public:
    explicit PixelInfoDialog(const PixelInfo& info, QWidget* parent = nullptr);
};
void ShowPixelInfo(const PixelInfo& info, QWidget* parent = nullptr);

// "Scale Pixels": "Scale Factor:", preset 1.
bool AskScaleFactor(double& factor, QWidget* parent = nullptr);
// "Erode Outliers": "Rejection limits:" "+/-" number "sigma", preset 3.
bool AskRejectionLimit(double& sigma, QWidget* parent = nullptr);

// "Resample": "Current Resolution" (read only), "New Resolution" ("Rows:", "Columns:") and "Use
// Bilinear Interpolation". For square pixels the rows and columns follow each other through
// the extent's aspect ratio.
class ResampleDialog : public QDialog {
    Q_OBJECT
public:
    explicit ResampleDialog(const ResampleRequest& preset, QWidget* parent = nullptr);
    ResampleRequest Answers() const;
    QSpinBox* Rows() const { return rows_; }
    QSpinBox* Columns() const { return columns_; }
    QCheckBox* Bilinear() const { return bilinear_; }

    // The largest size offered in either direction.
    static constexpr int kMaxPixels = 100000;

private:
    void RowsEdited(int rows);
    void ColumnsEdited(int columns);

    ResampleRequest request_;
    QSpinBox* rows_;
    QSpinBox* columns_;
    QCheckBox* bilinear_;
    bool linking_ = false;
};
bool AskResample(ResampleRequest& request, QWidget* parent = nullptr);

// "Calculate Overlay Statistics": "P-V" and "RMS".
bool AskOverlayStatistics(OverlayStatisticsRequest& request, QWidget* parent = nullptr);

}  // namespace orvane
