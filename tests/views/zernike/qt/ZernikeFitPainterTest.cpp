// Painting the Zernike fit view: where the panes go for each set of draw flags, that the texts
// stay in their panes and nothing leaves the client, the normalization circle where the fit's
// radius puts it, the term grid's colours against its colour bar, the masked variant's dimmed
// mask, and the coefficient list continued over pages.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/SurfaceDoc.h"
#include "display/qt/QtConvert.h"
#include "geometry/MaskCircle.h"
#include "support/SurfaceFixtures.h"
#include "support/TestSupport.h"
#include "views/zernike/ZernikeFitModel.h"
#include "views/zernike/qt/ZernikeFitPainter.h"

namespace orvane {
namespace {

const QRgb kOutside = qRgb(255, 0, 255);

using test::TiltedBowl;

bool Inside(const QRectF& inner, const QRectF& outer) {
    return outer.adjusted(-0.01, -0.01, 0.01, 0.01).contains(inner);
}

bool Reddish(QRgb p) {
    return qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100;
}

// Whether a pixel within `reach` of `at` satisfies `test`.
bool Near(const QImage& image, QPointF at, int reach, const std::function<bool(QRgb)>& test) {
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint p(static_cast<int>(std::floor(at.x())) + dx,
                           static_cast<int>(std::floor(at.y())) + dy);
            if (image.rect().contains(p) && test(image.pixel(p))) return true;
        }
    return false;
}

class ZernikeFitPainting : public ::testing::Test {
protected:
    void SetUp() override {
        doc = dynamic_cast<CSurfaceDoc*>(f.app.NewDocument(DocumentKind::Surface));
        ASSERT_NE(doc, nullptr);
        doc->GetSurface() = TiltedBowl();
        doc->SetPathName(dir.File("bowl.srf"), false);
        model = std::make_unique<ZernikeFitModel>(*doc, false);
        for (PlotModel* p :
             {static_cast<PlotModel*>(&plots.summary), static_cast<PlotModel*>(&plots.coefficients),
              static_cast<PlotModel*>(&plots.transform), static_cast<PlotModel*>(&plots.image)}) {
            p->font.name = "DejaVu Sans";
            p->font.size = -12;
            p->font.color = 0;
        }
    }

    // Answers the "Zernike Fit Options" sheet: terms 0 … order − 1, the radius in micron (0:
    // automatic), and which panes are drawn.
    bool Fit(ZernikeFitModel& fit, int order = 9, double radius = 0,
             std::function<void(ZernikeFitOptionsSheet&)> flags = {}) {
        ZernikeFitOptionsSheet sheet = fit.OptionsSheetPreset();
        sheet.terms = ZernikeTermSelection(order - 1, ZernikeTermsUpTo(order));
        sheet.radius = radius;
        if (flags) flags(sheet);
        if (!fit.ApplyOptionsSheet(sheet)) return false;
        plots.Show(fit, doc->GetSurface(), kResetBoth);
        return true;
    }

    // Paints the view of `fit` into a magenta image of `size`, the client inset by 20 pixels.
    QImage Paint(const ZernikeFitModel& fit, QSize size, ZernikeFitLayout* layout = nullptr,
                 ZernikeFitPaintOptions options = {}) {
        options.plots = &plots;
        QImage image(size, QImage::Format_RGB32);
        image.fill(kOutside);
        QPainter painter(&image);
        const ZernikeFitLayout l =
            PaintZernikeFitView(painter, Client(size), fit, doc->GetSurface(), options);
        if (layout) *layout = l;
        return image;
    }
    static QRectF Client(QSize size) {
        return QRectF(20, 20, size.width() - 40, size.height() - 40);
    }
    static int PaintedOutside(const QImage& image, const QRectF& client) {
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!client.contains(QPointF(x + 0.5, y + 0.5)) && image.pixel(x, y) != kOutside)
                    ++painted;
        return painted;
    }

    test::AppFixture f;
    test::TempDir dir;
    CSurfaceDoc* doc = nullptr;
    std::unique_ptr<ZernikeFitModel> model;
    ZernikeFitPlots plots;
};

TEST(ZernikeFitLayout, PanesFollowTheDrawFlagsAndShareTheClient) {
    struct Flags {
        bool summary, coefficients, transform, image;
    };
    const Flags flagSets[] = {{true, true, true, true},    {false, true, true, true},
                              {true, false, true, true},   {true, true, false, true},
                              {true, true, true, false},   {true, true, false, false},
                              {false, false, true, true},  {false, true, false, true},
                              {true, false, false, false}, {false, false, false, false}};
    const ZernikeFitTextNeeds summaryNeeds{0, [](qreal) { return 180.5; }};
    for (const QRectF client : {QRectF(0, 0, 800, 600), QRectF(10.5, 20.25, 500, 900)}) {
        for (const Flags& fl : flagSets) {
            SCOPED_TRACE(std::to_string(client.width()) + " " + std::to_string(fl.summary) +
                         std::to_string(fl.coefficients) + std::to_string(fl.transform) +
                         std::to_string(fl.image));
            ZernikeFitOptions flags;
            flags.drawSummary = fl.summary;
            flags.drawCoefficients = fl.coefficients;
            flags.drawTransform = fl.transform;
            flags.drawNormalization = fl.image;
            const ZernikeFitPanes p = LayOutZernikeFitView(client, flags, summaryNeeds);
            const QRectF panes[] = {p.summary, p.coefficients, p.transform, p.image};
            const bool on[] = {fl.summary, fl.coefficients, fl.transform, fl.image};
            qreal area = 0;
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(!panes[i].isEmpty(), on[i]) << i;
                if (panes[i].isEmpty()) continue;
                EXPECT_TRUE(Inside(panes[i], client)) << i;
                EXPECT_EQ(panes[i], panes[i].toRect().toRectF()) << i;
                area += panes[i].width() * panes[i].height();
                for (int j = 0; j < i; ++j) EXPECT_FALSE(panes[i].intersects(panes[j])) << i << j;
            }
            // What is off leaves no hole: the panes shown cover the client but for the gaps.
            if (fl.summary || fl.coefficients || fl.transform || fl.image) {
                EXPECT_GT(area, 0.98 * client.width() * client.height());
            }
        }
        // All on: the texts before the pictures across the longer side, roughly in halves.
        const ZernikeFitPanes all = LayOutZernikeFitView(client, ZernikeFitOptions(), summaryNeeds);
        const bool tall = client.height() > client.width();
        const QRectF texts = all.summary.united(all.coefficients);
        const QRectF pictures = all.image.united(all.transform);
        if (tall) {
            EXPECT_LE(texts.bottom(), pictures.top());
            EXPECT_NEAR(texts.height() / client.height(), 0.5, 0.1);
        } else {
            EXPECT_LE(texts.right(), pictures.left());
            EXPECT_NEAR(texts.width() / client.width(), 0.5, 0.1);
        }
        // Each group is split across its longer side, its first pane above or left.
        for (const auto& [first, second] :
             {std::pair{all.summary, all.coefficients}, std::pair{all.image, all.transform}}) {
            const QRectF group = first.united(second);
            if (group.height() > group.width())
                EXPECT_LE(first.bottom(), second.top());
            else
                EXPECT_LE(first.right(), second.left());
        }
        // Stacked above the coefficients the summary gets the height it needs.
        if (!tall)
            EXPECT_EQ(all.summary.height(), 181);
        else
            EXPECT_EQ(all.summary.height(), all.coefficients.height());
    }
    // A summary that needs more than its column gets no more than 60 % of it.
    const QRectF wide(0, 0, 800, 600);
    const ZernikeFitPanes greedy =
        LayOutZernikeFitView(wide, ZernikeFitOptions(), {0, [](qreal) { return 5000.0; }});
    EXPECT_LE(greedy.summary.height(), 360);
    EXPECT_GE(greedy.coefficients.height(), 200);
    // Beside the pictures the texts get the width their lines need, from a third to a half.
    const auto textWidth = [&](qreal need) {
        return LayOutZernikeFitView(wide, ZernikeFitOptions(), {need, {}}).summary.width();
    };
    EXPECT_GE(textWidth(345), 345);
    EXPECT_LE(textWidth(345), 350);
    EXPECT_NEAR(textWidth(100), 800 / 3.0, 1);
    EXPECT_NEAR(textWidth(2000), 400, 1);
    // A client too small for anything gets no panes.
    const ZernikeFitPanes none =
        LayOutZernikeFitView(QRectF(0, 0, 0.5, 600), ZernikeFitOptions(), summaryNeeds);
    EXPECT_TRUE(none.summary.isEmpty() && none.image.isEmpty());
}

TEST_F(ZernikeFitPainting, TextsArePaintedInsideTheirPanesAndNothingLeavesTheClient) {
    ASSERT_TRUE(Fit(*model));
    for (const QSize size : {QSize(800, 600), QSize(1600, 1200), QSize(520, 900)}) {
        SCOPED_TRACE(size.width());
        ZernikeFitLayout layout;
        plots.summary.font.color = plots.coefficients.font.color = MakeColor(0, 0, 0);
        const QImage black = Paint(*model, size, &layout);
        plots.summary.font.color = plots.coefficients.font.color = MakeColor(255, 0, 0);
        const QImage red = Paint(*model, size);
        EXPECT_EQ(PaintedOutside(black, Client(size)), 0);
        int inSummary = 0, inCoefficients = 0, strays = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                if (black.pixel(x, y) == red.pixel(x, y)) continue;
                const QPointF at(x + 0.5, y + 0.5);
                if (layout.panes.summary.contains(at))
                    ++inSummary;
                else if (layout.panes.coefficients.contains(at))
                    ++inCoefficients;
                else
                    ++strays;
            }
        // Twelve summary lines and nine coefficient lines are a good many pixels of text.
        EXPECT_GT(inSummary, 1500);
        EXPECT_GT(inCoefficients, 1000);
        EXPECT_EQ(strays, 0);
        EXPECT_EQ(layout.coefficientLines, 9);
        EXPECT_EQ(layout.coefficientLinesShown, 9);
        // Both pictures have their data, inside their panes.
        ASSERT_TRUE(layout.image.hasData);
        ASSERT_TRUE(layout.transform.hasData);
        EXPECT_TRUE(Inside(layout.image.picture, layout.panes.image));
        EXPECT_TRUE(Inside(layout.transform.colorBar, layout.panes.transform));
    }
    // Panes switched off are not painted: the summary's room goes to the coefficients.
    ASSERT_TRUE(Fit(*model, 9, 0, [](ZernikeFitOptionsSheet& s) {
        s.drawSummary = false;
        s.drawTransform = false;
    }));
    ZernikeFitLayout layout;
    Paint(*model, {800, 600}, &layout);
    EXPECT_TRUE(layout.panes.summary.isEmpty());
    EXPECT_FALSE(layout.transform.hasData);
    EXPECT_EQ(layout.panes.coefficients.height(), 560);
    EXPECT_EQ(layout.panes.image.height(), 560);
}

TEST_F(ZernikeFitPainting, BeforeAnyFitOnlyTheSurfaceIsShown) {
    plots.Show(*model, doc->GetSurface(), kResetBoth);
    ZernikeFitLayout layout;
    const QImage image = Paint(*model, {800, 600}, &layout);
    EXPECT_EQ(PaintedOutside(image, Client({800, 600})), 0);
    EXPECT_TRUE(layout.image.hasData);
    EXPECT_FALSE(layout.transform.hasData);
    EXPECT_TRUE(layout.circle.isEmpty());
    EXPECT_EQ(layout.coefficientLines, 0);
    // Without the view's plots the paint makes its own and shows the fit just the same.
    ASSERT_TRUE(Fit(*model));
    QImage own(800, 600, QImage::Format_RGB32);
    QPainter painter(&own);
    layout = PaintZernikeFitView(painter, Client({800, 600}), *model, doc->GetSurface());
    EXPECT_TRUE(layout.transform.hasData);
    EXPECT_EQ(static_cast<size_t>(layout.circle.size()), model->Circle().outline.size());
    EXPECT_GT(layout.circle.size(), 8);
}

TEST_F(ZernikeFitPainting, NormalizationCircleLiesAtTheFitsRadiusAroundTheOrigin) {
    // 5000 micron = 5 mm = 10 pixels of the grid around its centre.
    ASSERT_TRUE(Fit(*model, 9, 5000));
    ASSERT_NEAR(model->Coefficients().normalizationRadius, 5.0, 1e-12);
    plots.image.paletteMode = PaletteMode::Grayscale;
    ZernikeFitPaintOptions options;
    options.circleColor = QColor(255, 0, 0);
    for (const QSize size : {QSize(800, 600), QSize(1600, 1200)}) {
        SCOPED_TRACE(size.width());
        ZernikeFitLayout layout;
        const QImage image = Paint(*model, size, &layout, options);
        ASSERT_TRUE(layout.image.hasData);
        const QRectF& pic = layout.image.picture;
        // The picture shows the whole grid, square; its centre is the intrinsic origin.
        EXPECT_NEAR(pic.width(), pic.height(), 1.0);
        const QPointF centre = pic.center();
        const qreal radius = 10.0 * pic.width() / 41.0;
        for (int i = 0; i < 32; ++i) {
            const double a = 2 * std::numbers::pi * i / 32;
            const QPointF on = centre + radius * QPointF(std::cos(a), -std::sin(a));
            EXPECT_TRUE(Near(image, on, 2, Reddish)) << i;
            // Half-way in and well outside there is no line.
            EXPECT_FALSE(Near(image, centre + 0.5 * (on - centre), 2, Reddish)) << i;
            EXPECT_FALSE(Near(image, centre + 1.4 * (on - centre), 2, Reddish)) << i;
        }
        EXPECT_FALSE(Near(image, centre, static_cast<int>(radius / 2), Reddish));
    }
    // Nothing of it outside the picture: a larger radius is clipped to it.
    ASSERT_TRUE(Fit(*model, 9, 40000));
    ZernikeFitLayout layout;
    const QImage image = Paint(*model, {800, 600}, &layout, options);
    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            outside += Reddish(image.pixel(x, y)) &&
                       layout.panes.image.contains(QPointF(x + 0.5, y + 0.5)) &&
                       !layout.image.picture.contains(QPointF(x + 0.5, y + 0.5)) &&
                       !layout.image.overview.adjusted(-1, -1, 1, 1)
                            .contains(QPointF(x + 0.5, y + 0.5));  // its window outline is red
    EXPECT_EQ(outside, 0);
}

TEST_F(ZernikeFitPainting, TermGridCellsTakeTheColourBarsColoursOfTheirCoefficients) {
    ASSERT_TRUE(Fit(*model));
    plots.transform.drawColorBarStats = false;
    ZernikeFitLayout layout;
    const QImage image = Paint(*model, {800, 600}, &layout);
    ASSERT_TRUE(layout.transform.hasData);
    // The display range is that of the fitted coefficients in pm.
    const Zernike& z = model->Coefficients();
    int highest = 0, lowest = 0;
    for (int j = 0; j < 9; ++j) {
        if (z[j] > z[highest]) highest = j;
        if (z[j] < z[lowest]) lowest = j;
    }
    const double heightScale = 1000.0;  // pm per intrinsic nm
    EXPECT_NEAR(plots.transform.zMax, z[highest] * heightScale, 1e-9);
    EXPECT_NEAR(plots.transform.zMin, z[lowest] * heightScale, 1e-9);
    EXPECT_EQ(plots.transform.zUnit, "pm");
    // The cell of the largest coefficient has the bar's top colour, the smallest its bottom.
    const QRectF& pic = layout.transform.picture;
    const QRectF& bar = layout.transform.colorBar;
    const auto inCell = [&](int term, double across, double down) {
        const TermCell cell = TermGridCell(term);
        return QPoint(static_cast<int>(pic.left() + (cell.u + across) * pic.width() / 3),
                      static_cast<int>(pic.top() + (cell.v + down) * pic.height() / 3));
    };
    const int barX = static_cast<int>(bar.center().x());
    const QRgb top = image.pixel(barX, static_cast<int>(bar.top()));
    const QRgb bottom = image.pixel(barX, static_cast<int>(bar.bottom()) - 1);
    EXPECT_NE(top, bottom);
    // A short bar samples its 256 colours: its end pixels are within a step or two of them.
    const auto close = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 12 && std::abs(qGreen(a) - qGreen(b)) <= 12 &&
               std::abs(qBlue(a) - qBlue(b)) <= 12;
    };
    const ArrayPlotModel& grid = plots.transform;
    for (const auto& [term, end] : {std::pair{highest, top}, std::pair{lowest, bottom}}) {
        SCOPED_TRACE(term);
        const QRgb colour = ToQColor(grid.falseColor.MapValue(z[term] * heightScale, grid.zMax,
                                                              grid.zMin, grid.paletteMode))
                                .rgb();
        EXPECT_TRUE(close(colour, end)) << std::hex << colour << " " << end;
        EXPECT_EQ(image.pixel(inCell(term, 0.15, 0.15)), colour);
        EXPECT_EQ(image.pixel(inCell(term, 0.85, 0.85)), colour);
        // Its name in the middle.
        int name = 0;
        for (double a = 0.3; a < 0.7; a += 0.01)
            for (double d = 0.4; d < 0.6; d += 0.01)
                name += image.pixel(inCell(term, a, d)) != colour;
        EXPECT_GT(name, 20);
    }
}

TEST_F(ZernikeFitPainting, MaskedVariantDimsWhatItsMaskLeavesOut) {
    ZernikeFitModel masked(*doc, true);
    auto aperture = std::make_unique<CMaskCircle>(XYPoint{0, 0}, 4.0);
    aperture->inside = 0;  // everything outside the circle is masked
    masked.Mask().Append(std::move(aperture));
    ASSERT_TRUE(Fit(masked));
    EXPECT_EQ(plots.image.title, "Mask & Normalization Radius");
    plots.image.paletteMode = PaletteMode::Grayscale;
    ZernikeFitLayout dimmedLayout;
    const QImage dimmed = Paint(masked, {800, 600}, &dimmedLayout);

    ASSERT_TRUE(Fit(*model));
    plots.image.paletteMode = PaletteMode::Grayscale;
    ZernikeFitLayout plainLayout;
    const QImage plain = Paint(*model, {800, 600}, &plainLayout);
    // The same point of the surface in either picture: intrinsic mm → the picture.
    const auto at = [](const ZernikeFitLayout& layout, double xMm, double yMm) {
        const QRectF& pic = layout.image.picture;
        return QPoint(static_cast<int>(pic.center().x() + xMm / 20.5 * pic.width()),
                      static_cast<int>(pic.center().y() - yMm / 20.5 * pic.height()));
    };
    ASSERT_EQ(dimmedLayout.image.picture.size(), plainLayout.image.picture.size());
    // Inside the aperture the surface is as it was; outside, each channel is 0.7 of it.
    for (const auto& [x, y] : {std::pair{1.0, 1.0}, std::pair{-2.0, 0.5}})
        EXPECT_EQ(dimmed.pixel(at(dimmedLayout, x, y)), plain.pixel(at(plainLayout, x, y)));
    for (const auto& [x, y] : {std::pair{8.0, 8.0}, std::pair{-6.0, -9.0}, std::pair{9.0, -1.0}}) {
        const QRgb was = plain.pixel(at(plainLayout, x, y));
        EXPECT_NEAR(qRed(dimmed.pixel(at(dimmedLayout, x, y))), 0.7 * qRed(was), 1.0);
        EXPECT_GT(qRed(was), 40);
    }
}

TEST_F(ZernikeFitPainting, LongCoefficientListsContinueOnPagesHeadedCont) {
    ASSERT_TRUE(Fit(*model, 36));
    ZernikeFitLayout layout;
    Paint(*model, {800, 600}, &layout);
    ASSERT_EQ(layout.coefficientLines, 36);
    const int first = layout.coefficientLinesShown;
    ASSERT_GT(first, 3);
    ASSERT_LT(first, 36);
    // Exactly the lines that fit whole: one more would not.
    const QStringList lines = TextLines(ToQString(model->Report().coefficients));
    const TextPlotStyle style{PlotFrameStyle::FromPalette(true), ToQFont(plots.coefficients.font),
                              Qt::blue, Qt::black, true};
    QImage device(1, 1, QImage::Format_RGB32);
    const QString heading = ToQString(model->Report().coefficientHeading);
    const QRectF& pane = layout.panes.coefficients;
    const auto needs = [&](int count) {
        return TextPlotHeightForWidth(pane.width(), heading, lines.mid(0, count).join('\n'), style,
                                      &device);
    };
    EXPECT_LE(needs(first), pane.height());
    EXPECT_GT(needs(first + 1), pane.height());

    // Continuation pages of 800 × 300 take the rest, every page some.
    int next = first, pages = 0;
    ZernikeFitPaintOptions options;
    options.plots = &plots;
    while (next < 36 && pages < 36) {
        QImage page(800, 300, QImage::Format_RGB32);
        page.fill(kOutside);
        QPainter painter(&page);
        const int shown =
            PaintZernikeCoefficientsContinued(painter, Client({800, 300}), *model, next, options);
        painter.end();
        ASSERT_GT(shown, 0);
        EXPECT_EQ(PaintedOutside(page, Client({800, 300})), 0);
        next += shown;
        ++pages;
    }
    EXPECT_EQ(next, 36);
    EXPECT_GE(pages, 2);
    QImage page(800, 300, QImage::Format_RGB32);
    QPainter painter(&page);
    EXPECT_EQ(PaintZernikeCoefficientsContinued(painter, Client({800, 300}), *model, 36, options),
              0);
    painter.end();

    // The continuation's heading says so.
    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(QSize(800, 600));
    QPainter svgPainter(&generator);
    PaintZernikeCoefficientsContinued(svgPainter, QRectF(0, 0, 800, 600), *model, first, options);
    svgPainter.end();
    EXPECT_TRUE(svg.data().contains("Zernike Polynomial Terms (pm) (cont.)"));
    EXPECT_TRUE(svg.data().contains(QString("Z(%1) = ").arg(first).toUtf8()));
}

}  // namespace
}  // namespace orvane
