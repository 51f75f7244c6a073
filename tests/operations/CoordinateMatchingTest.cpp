// Matching fiducial groups and taking another file's coordinate system.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Surface.h"
#include "filetypes/OrvaneBinarySurfaceFile.h"
#include "operations/CoordinateMatching.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

TEST(CoordinateMatchingTest, PairingUsesTheShorterGroupAndTheDocumentsUnits) {
    // Only the X scale and units change; the identity transform keeps the document's intrinsic
    // coordinates equal to pixel coordinates.
    Transform2D doc;  // identity, "pixel width"
    doc.xScale = 2.0;
    doc.xUnits = "um";
    Transform2D target;
    target.a = {1, 0, 1, 0, 1, 0};  // target points sit one unit to the right
    target.UpdateInverse();
    // Five existing points against three targets: only three pairs are formed, taken from the
    // shorter group.
    XYPointSet existing = {{0, 0}, {1, 0}, {5, 5}, {7, 7}, {9, 9}};
    XYPointSet targets = {{0, 0}, {1, 0}, {5, 6}};
    FiducialPairing p = PairFiducialGroups(doc, existing, target, targets);
    // The target map moves each target one unit in x, so the pairs are (0,0)–(1,0), (1,0)–(2,0)
    // and (5,5)–(6,6).
    EXPECT_EQ(p.count, 3);
    // Distances 1, 1 and √2 → RMS √(4/3), times the X scale 2.
    EXPECT_NEAR(p.rmsError, std::sqrt(4.0 / 3.0) * 2.0, 1e-12);
    // The error is written with std::to_string and the document's X units after the fiducial
    // count.
    EXPECT_EQ(PairingText("A", "B", p, doc), "A <--> B  3 fiducials  RMS distance error: " +
                                                 std::to_string(std::sqrt(4.0 / 3.0) * 2.0) +
                                                 " um");
    // When the target's intrinsic units differ from the document's, the text keeps only the names
    // and the count, without the RMS error.
    target.intrinsicUnits = "mm";
    EXPECT_EQ(PairingText("A", "B", PairFiducialGroups(doc, existing, target, targets), doc),
              "A <--> B  3 fiducials");
}

TEST(CoordinateMatchingTest, MatchFitsTheDocumentOntoTheTargetAndTakesItsUnits) {
    Transform2D doc;
    Transform2D target;
    target.a = {0.5, 0, 10, 0, -0.5, 20};  // a known affine map in mm
    target.UpdateInverse();
    // "micron" is expressed over an intrinsic plane in mm, so the display scale becomes 1000
    // microns per mm.
    ASSERT_TRUE(ApplyMatchUnits(target, "micron"));
    EXPECT_EQ(target.intrinsicUnits, "mm");
    EXPECT_EQ(target.xScale, 1000.0);
    XYPointSet points = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
    NullLongOperation op;
    // After the fit, both transforms map every fiducial to the same intrinsic point, within 1e-9.
    ASSERT_TRUE(MatchFiducialGroup(doc, points, target, points, op));
    for (const XYPoint& p : points) {
        XYPoint a = doc.ToIntrinsic(p), b = target.ToIntrinsic(p);
        EXPECT_NEAR(a.x, b.x, 1e-9);
        EXPECT_NEAR(a.y, b.y, 1e-9);
    }
    // The document takes the target's intrinsic units and display units together with the fitted
    // map.
    EXPECT_EQ(doc.intrinsicUnits, "mm");
    EXPECT_EQ(doc.xUnits, "micron");
    EXPECT_EQ(doc.yScale, 1000.0);
    // An unknown unit name is refused, and "pixel width" resets the intrinsic units.
    EXPECT_FALSE(ApplyMatchUnits(target, "furlong"));
    ASSERT_TRUE(ApplyMatchUnits(target, "pixel width"));
    EXPECT_EQ(target.intrinsicUnits, "pixel width");
}

TEST(CoordinateMatchingTest, MatchFileCopiesTheFilesTransformOrSaysWhyNot) {
    test::TempDir dir;
    Surface source(2, 2);
    source.GetTransform2D().Scale(0.25, -0.25);
    source.GetTransform2D().intrinsicUnits = "mm";
    OrvaneBinarySurfaceFile service;
    NullLongOperation op;
    ASSERT_TRUE(
        service.Serialize(source, FileRef{dir.File("ref.srf"), {}}, SerializeMode::Store, op));

    Surface doc(3, 3);
    // The transform, including its scale and units, is read from the stored file and copied whole.
    ASSERT_TRUE(MatchFile(doc, dir.File("ref.srf"), op));
    EXPECT_EQ(doc.GetTransform2D(), source.GetTransform2D());

    RecordingMessageSink sink;
    Transform2D before = doc.GetTransform2D();
    // A file with an unknown extension and an empty file each fail with their own message, and
    // neither touches the document's transform.
    EXPECT_FALSE(MatchFile(doc, dir.File("ref.txt"), op));
    test::WriteFileBytes(dir.File("empty.eif"), "");
    EXPECT_FALSE(MatchFile(doc, dir.File("empty.eif"), op));
    EXPECT_EQ(sink.Messages(),
              (std::vector<std::string>{"txt is not a valid surface or image file extension.",
                                        "File is empty."}));
    EXPECT_EQ(doc.GetTransform2D(), before);
}

}  // namespace
}  // namespace orvane
