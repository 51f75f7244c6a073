// The "Zernike Polynomial Coefficients" dialog of "&Add Zernike...", "&Subtract Zernike..." and
// "&Zernike Surface...": the coefficient values edited in display units, the highest term and
// the normalization radius.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>

#include "numerics/Zernike.h"
#include "views/zernike/ZernikeFitReport.h"

class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace orvane {

// The rows of the list: "Value (%s)" (coefficient × height scale, "%g"; edited in place in the
// same unit), "Coeff" ("Z[%i]") and "Polynomial". Texts are made for the rows a view paints
// only: a set of 10001 terms has names of megabytes.
class ZernikeCoefficientModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ValueColumn, CoeffColumn, PolynomialColumn };

    // `coefficients` must outlive the model.
    ZernikeCoefficientModel(Zernike& coefficients, const ZernikeDisplayScales& scales,
                            QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A value entered in display units; refused (false, nothing changed) when the text is not
    // a finite number.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The set changed elsewhere: its values, or its size.
    void ValuesChanged();
    void Rebuild();

private:
    Zernike& coefficients_;
    ZernikeDisplayScales scales_;
};

class ZernikeCoefficientsDialog : public QDialog {
    Q_OBJECT
public:
    ZernikeCoefficientsDialog(const Zernike& preset, const ZernikeDisplayScales& scales,
                              QWidget* parent = nullptr);

    // The coefficients and radius (intrinsic units); meaningful after the dialog was accepted.
    const Zernike& Answers() const { return coefficients_; }
    QTableView* Table() const { return table_; }

    // OK: refused (the dialog stays open) while the radius lies outside 1e-10 … 1e308.
    void accept() override;

    // The list's Copy: the selected rows' values under "Csv", one "%f\r\n" line each.
    void CopySelected();
    // The list's Paste: one "%f," value per line of the clipboard's "Csv" (or, without it, its
    // text) into the selected rows, in order.
    void PasteIntoSelected();
    void ZeroAll();       // "Zero All"
    void ZeroSelected();  // "Zero Selected"

private:
    std::vector<int> SelectedRows() const;
    void SetHighestTerm(int highest);
    void UpdateButtons();

    Zernike coefficients_;
    ZernikeDisplayScales scales_;
    double presetRadius_;
    QString presetRadiusText_;
    ZernikeCoefficientModel* model_;
    QTableView* table_;
    QSpinBox* highest_;
    QLineEdit* radius_;
    QPushButton* zeroSelected_;
};

// Shows the dialog modally; on OK fills `coefficients` and returns true, on Cancel leaves it.
bool AskZernikeCoefficients(Zernike& coefficients, const ZernikeDisplayScales& scales,
                            QWidget* parent = nullptr);

}  // namespace orvane
