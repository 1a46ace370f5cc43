/*
 * Tests WatermarkController's text watermark against a CustomTextView placed in an OverlayHost's
 * overlay, and the TextWatermarkPanel that drives it. Each test starts from cleared text settings,
 * so values come from registered defaults unless a test writes them first. Most tests call
 * setInitialTextView first: on the first call it reads the settings, and on later calls it keeps
 * the run's own text and colours. The tests then change the controller through its setters or the
 * panel's widgets. They check the controller, the view's StyledText and frame, the stored settings
 * and, for retrieveFinalText, the PNG written to the private temporary directory.
 */
#include "common/OverlayHost.h"
#include "common/TestMain.h"

#include "core/BorderlessWindow.h"
#include "platform/ColorWell.h"
#include "platform/PrivateTemporaryDirectory.h"
#include "platform/Settings.h"
#include "platform/StyledText.h"
#include "watermark/CustomTextView.h"
#include "watermark/SettingsExtensions.h"
#include "watermark/TextWatermarkPanel.h"
#include "watermark/WatermarkController.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Keys used only by these tests; the other settings keys come from the included headers.
const QString RQTextField = QStringLiteral("RQTextField");
const QString RQTextFontFamily = QStringLiteral("RQTextFontFamily");

// Lists the render files in the private temporary directory by name pattern, so a test can compare
// the list before and after a call and see whether a PNG was left behind.
QStringList temporaryPngs()
{
    return QDir(PrivateTemporaryDirectory::path()).entryList({QStringLiteral("Renquil-*.png")}, QDir::Files);
}

} // namespace

class TestTextWatermark : public QObject
{
    Q_OBJECT

    std::unique_ptr<OverlayHost> host;
    // The view fields are guarded pointers: they read as null if the widgets are destroyed
    // elsewhere, instead of dangling.
    QPointer<BorderlessWindow> overlay;
    std::unique_ptr<WatermarkController> controller;
    QPointer<CustomTextView> textView;

private Q_SLOTS:
    // Runs before every test function. Removing the keys makes each test start from the registered
    // defaults; then a fresh overlay, a text view inside it and a controller wired to that view
    // are built.
    void init()
    {
        Settings &settings = Settings::standard();
        for (const QString &key : {RQTextField, RQTextColor, RQStrokeColor, RQTextFontFamily, RQTextWatermarkPosition})
            settings.removeObject(key);
        host = std::make_unique<OverlayHost>();
        overlay = host->overlay;
        textView = new CustomTextView(overlay);
        controller = std::make_unique<WatermarkController>();
        controller->textView = textView;
    }

    // The controller goes first, while the overlay and the text view it points at still exist;
    // resetting the host afterwards tears down the overlay.
    void cleanup()
    {
        controller.reset();
        host.reset();
    }

    // Rows for regularFaceIndex: the expected index is that of the last face spelled exactly
    // "Regular", or 0 when there is none. For {"Bold", "regular", "REGULAR"} no entry matches
    // exactly, so the answer is 0; an empty list also gives 0.
    void regularFace_data()
    {
        QTest::addColumn<QStringList>("faces");
        QTest::addColumn<qint64>("index");
        QTest::newRow("the last Regular wins") << QStringList{"Regular", "Bold", "Regular"} << qint64(2);
        QTest::newRow("no Regular: the first") << QStringList{"Book", "Bold"} << qint64(0);
        QTest::newRow("letter case counts") << QStringList{"Bold", "regular", "REGULAR"} << qint64(0);
        QTest::newRow("Regular after others") << QStringList{"Light", "Bold", "Regular", "Italic"} << qint64(2);
        QTest::newRow("no faces") << QStringList{} << qint64(0);
    }

    void regularFace()
    {
        QFETCH(QStringList, faces);
        QFETCH(qint64, index);
        QCOMPARE(WatermarkController::regularFaceIndex(faces), index);
    }

    // On the first call setInitialTextView takes the text, fill colour and family from the
    // settings and the stroke colour from its registered default; the size starts at 24 points.
    void firstTextWatermarkTakesTheSettings()
    {
        Settings &settings = Settings::standard();
        settings.setString(QStringLiteral("© Studio"), RQTextField);
        SettingsExtensions::setColor(QColor(10, 20, 30, 200), RQTextColor);
        settings.setString(QStringLiteral("DejaVu Serif"), RQTextFontFamily);
        // With both coordinates at negative zero the view is anchored to the far edges, so in the
        // 800×450 overlay its frame must land at x = 800 - width and y = 450 - height, as checked
        // below.
        textView->setImagePos(QSizeF(-0.0, -0.0)); // flush with the top-right corner

        controller->setInitialTextView();

        QCOMPARE(controller->option(), WatermarkOptionText);
        QCOMPARE(controller->currentText(), QStringLiteral("© Studio"));
        QCOMPARE(controller->currentColor(), QColor(10, 20, 30, 200));
        QCOMPARE(controller->currentStrokeColor().rgba(), qRgba(0, 0, 0, 255)); // the registered default
        QCOMPARE(controller->selectedFontFamily(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(controller->currentFont().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(controller->currentTextSize(), 24);

        // The text view shows the styled text and stands in the top-right corner.
        const StyledText &shown = textView->watermark();
        QCOMPARE(shown.string, QStringLiteral("© Studio"));
        QCOMPARE(shown.font.pointSizeF(), 24.0);
        // The stroke width is kept negated (see strokeWidthIsNegatedPercent), so the default width
        // of zero shows up as -0.
        QCOMPARE(shown.strokeWidth, -0.0f);
        const QSizeF size = shown.size();
        QVERIFY(size.width() > 0 && size.height() > 0);
        // The frame is exactly the styled text's measured size, and currentRect reports that same
        // frame.
        QCOMPARE(textView->frame().size(), size);
        QCOMPARE(textView->frame().x, 800 - size.width());
        QCOMPARE(textView->frame().y, 450 - size.height());
        QCOMPARE(textView->currentRect(), textView->frame());
    }

    // A second setInitialTextView in the same run must not reread the settings: the text and
    // colour set through the controller survive even after the settings change underneath. The
    // face selection, by contrast, returns to index 0, the first entry of the face list.
    void laterSwitchesKeepTheRunsTextAndColoursButResetTheFace()
    {
        controller->setInitialTextView();
        const QList<FontManager::FontMember> faces = controller->fontTypeArrayController();
        // At least two faces are needed so that picking the last one differs from the reset to
        // index 0.
        QVERIFY(faces.size() > 1);
        controller->setInputText(QStringLiteral("edited"));
        controller->setCurrentColor(QColor(200, 0, 0));
        controller->setSelectedFontTypeIndex(faces.size() - 1);
        // The settings change behind the run's back.
        Settings::standard().setString(QStringLiteral("from settings"), RQTextField);
        SettingsExtensions::setColor(QColor(0, 200, 0), RQTextColor);

        controller->setInitialTextView();

        QCOMPARE(controller->currentText(), QStringLiteral("edited"));
        QCOMPARE(controller->currentColor(), QColor(200, 0, 0));
        QCOMPARE(controller->selectedFontTypeIndex(), 0);
        QCOMPARE(controller->currentFont().styleName(), faces.first().typeFace);
    }

    // An empty text is a valid value, not a signal to reload: after a second setInitialTextView it
    // stays empty, and the stored value reads back empty.
    void anEmptyTextIsAText()
    {
        controller->setInitialTextView();
        controller->setInputText(QString());
        QVERIFY(controller->currentText().isEmpty());
        controller->setInitialTextView();
        QVERIFY(controller->currentText().isEmpty());
        QCOMPARE(Settings::standard().stringForKey(RQTextField), QString());
    }

    // Finds the index of the face named "Bold" (the last one if repeated) and checks that a size
    // change rebuilds the font with that face kept, both in the controller and in the view.
    void sizeKeepsTheFace()
    {
        controller->setInitialTextView();
        const QList<FontManager::FontMember> faces = controller->fontTypeArrayController();
        qsizetype bold = -1;
        for (qsizetype i = 0; i < faces.size(); ++i) {
            if (faces.at(i).typeFace == QLatin1String("Bold"))
                bold = i;
        }
        QVERIFY(bold >= 0);
        controller->setSelectedFontTypeIndex(bold);
        controller->setCurrentTextSize(36);
        QCOMPARE(controller->currentFont().styleName(), QStringLiteral("Bold"));
        QCOMPARE(controller->currentFont().pointSizeF(), 36.0);
        QCOMPARE(textView->watermark().font.pointSizeF(), 36.0);
        // A size below 1 is ignored.
        controller->setCurrentTextSize(0);
        QCOMPARE(controller->currentTextSize(), 36);
    }

    // Rows that leave the controller without a usable font: an unknown or empty family (index -1
    // means no face is chosen), or a face index past either end of the face list for an installed
    // family.
    void missingFamilyOrFaceFallsBackToTheDefaultRegularFace_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<qint64>("index");
        QTest::newRow("family not installed") << QStringLiteral("No Such Family 42") << qint64(-1);
        QTest::newRow("empty family") << QString() << qint64(-1);
        QTest::newRow("index past the end") << QStringLiteral("DejaVu Serif") << qint64(1000);
        QTest::newRow("negative index") << QStringLiteral("DejaVu Serif") << qint64(-3);
    }

    void missingFamilyOrFaceFallsBackToTheDefaultRegularFace()
    {
        QFETCH(QString, family);
        QFETCH(qint64, index);
        // In each row the font falls back to the registered default family at the 24-point default
        // size, and the view shows that same font.
        controller->setInitialTextView();
        controller->setSelectedFontFamily(family);
        if (index != -1)
            controller->setSelectedFontTypeIndex(index);
        // registeredDefault is read rather than stringForKey, because the key itself now holds the
        // chosen, unusable family.
        const QString defaultFamily = Settings::standard().registeredDefault(RQTextFontFamily).toString();
        QCOMPARE(controller->currentFont().family(), defaultFamily);
        QCOMPARE(controller->currentFont().pointSizeF(), 24.0);
        QCOMPARE(textView->watermark().font, controller->currentFont());
        // The chosen family is kept for the next run.
        QCOMPARE(Settings::standard().stringForKey(RQTextFontFamily), family);
        // The text still renders.
        const QString path = controller->retrieveFinalText(1.0);
        // Rendering at ratio 1.0 must still give a file path; the file is removed so renders do
        // not pile up in the temporary directory.
        QVERIFY(!path.isEmpty());
        QFile::remove(path);
    }

    // setTextAlpha changes only the alpha: the fill's red, green and blue and the stroke's blue
    // come through unchanged. Both colours get the new alpha, both are written to the settings,
    // and the view's foreground follows.
    void alphaGoesToBothColours()
    {
        controller->setInitialTextView();
        controller->setCurrentColor(QColor::fromRgbF(1.0f, 0.5f, 0.25f, 1.0f));
        controller->setCurrentStrokeColor(QColor::fromRgbF(0.0f, 0.0f, 1.0f, 1.0f));
        // Captured before the alpha change so the colour channels can be compared at full 16-bit
        // precision afterwards.
        const QRgba64 fill = controller->currentColor().rgba64();
        const QRgba64 stroke = controller->currentStrokeColor().rgba64();
        controller->setTextAlpha(0.5);
        // Colours hold 16-bit components: the alpha is 0.5 to within one step.
        QVERIFY(std::abs(controller->currentColor().alphaF() - 0.5) < 1.0 / 65535);
        QVERIFY(std::abs(controller->currentStrokeColor().alphaF() - 0.5) < 1.0 / 65535);
        const QRgba64 fillAfter = controller->currentColor().rgba64();
        const QRgba64 strokeAfter = controller->currentStrokeColor().rgba64();
        QCOMPARE(fillAfter.red(), fill.red());
        QCOMPARE(fillAfter.green(), fill.green());
        QCOMPARE(fillAfter.blue(), fill.blue());
        QCOMPARE(strokeAfter.blue(), stroke.blue());
        QCOMPARE(SettingsExtensions::colorForKey(RQTextColor)->rgba64(), controller->currentColor().rgba64());
        QCOMPARE(SettingsExtensions::colorForKey(RQStrokeColor)->rgba64(), controller->currentStrokeColor().rgba64());
        QCOMPARE(textView->watermark().foregroundColor, controller->currentColor());
    }

    // Position strings as stored in the settings: a negative x anchors the text to the right edge
    // and a positive one to the left, and "-0" counts as negative, that is, flush right.
    void aTextThatGrowsKeepsItsAnchoredEdge_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<bool>("right");
        QTest::newRow("anchored left") << "{0.1, 0.1}" << false;
        QTest::newRow("anchored right") << "{-0.1, 0.1}" << true;
        QTest::newRow("flush right") << "{-0, 0}" << true;
    }

    // The preview shows the text where the export will put it: a longer text
    // grows away from the edge it is anchored to.
    void aTextThatGrowsKeepsItsAnchoredEdge()
    {
        QFETCH(QString, position);
        QFETCH(bool, right);
        Settings::standard().setString(position, RQTextWatermarkPosition);
        // A fresh view is built after the position is written, since the one from init was built
        // while the key was absent.
        textView = new CustomTextView(overlay);
        controller->textView = textView;
        controller->setInitialTextView();
        controller->setInputText(QStringLiteral("Short"));
        const QRect before = textView->geometry();
        controller->setInputText(QStringLiteral("A much longer watermark text"));
        const QRect after = textView->geometry();
        // Growing the text must widen the view while the anchored edge, right or left, stays where
        // it was.
        QVERIFY(after.width() > before.width());
        if (right)
            QCOMPARE(after.right(), before.right());
        else
            QCOMPARE(after.left(), before.left());
        // The same place as the export's mapping, in the preview.
        const QPointF mapped = controller->calculateWatermarkPosition(QSizeF(after.size()), QSizeF(800, 450), true);
        // Given the view's size, the 800×450 overlay and true as its last argument,
        // calculateWatermarkPosition must land within one pixel of the view's left edge; the slack
        // covers rounding to integer geometry.
        QVERIFY(qAbs(mapped.x() - after.left()) <= 1.0);
    }

    // Writing the text already shown must not store the key, so hasStoredValue stays false after
    // init removed it. Only a different text is stored, and it re-renders the view.
    void sameTextWritesNothing()
    {
        controller->setInitialTextView();
        QVERIFY(!Settings::standard().hasStoredValue(RQTextField));
        const StyledText before = textView->watermark();
        controller->setInputText(controller->currentText());
        QVERIFY(!Settings::standard().hasStoredValue(RQTextField));
        controller->setInputText(QStringLiteral("New"));
        QCOMPARE(Settings::standard().stringForKey(RQTextField), QStringLiteral("New"));
        QCOMPARE(textView->watermark().string, QStringLiteral("New"));
        QVERIFY(textView->watermark() != before);
    }

    // The view's strokeWidth is the controller's stroke width negated: 3 becomes -3.0, and 0 stays
    // 0.
    void strokeWidthIsNegatedPercent()
    {
        controller->setInitialTextView();
        controller->setCurrentStrokeWidth(3);
        QCOMPARE(textView->watermark().strokeWidth, -3.0f);
        controller->setCurrentStrokeWidth(0);
        QCOMPARE(textView->watermark().strokeWidth, 0.0f);
    }

    // retrieveFinalText(2.4) renders at the item's scale: 24 pt × 2.4 = 57.6 pt, and the view's
    // imageSize becomes the size of the preview text at that point size. The rendered height must
    // be about 2.4 times the preview's, with 0.1 of slack.
    void finalTextIsRenderedAtTheItemsScale()
    {
        controller->setInitialTextView();
        controller->setCurrentColor(QColor(255, 0, 0));
        const CustomView::Rect frameBefore = textView->frame();
        const StyledText shownBefore = textView->watermark();
        const QSizeF previewSize = shownBefore.size();

        const QString path = controller->retrieveFinalText(2.4);
        QVERIFY(!path.isEmpty());
        const QSizeF rendered = textView->imageSize();
        StyledText expected = shownBefore;
        expected.font.setPointSizeF(57.6);
        QCOMPARE(rendered, expected.size());
        QVERIFY(std::abs(rendered.height() / previewSize.height() - 2.4) < 0.1);

        QImageReader reader(path);
        const QImage png = reader.read();
        // The PNG has the rendered size with each side truncated to an integer.
        QCOMPARE(png.size(), QSize(int(rendered.width()), int(rendered.height())));
        // Red text pixels are in it.
        int red = 0;
        // Converting to non-premultiplied ARGB32 keeps the red channel from being scaled down by
        // alpha, so the count picks pixels that are both nearly opaque and strongly red.
        const QImage straight = png.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < straight.height(); ++y)
            for (int x = 0; x < straight.width(); ++x)
                red += qAlpha(straight.pixel(x, y)) > 200 && qRed(straight.pixel(x, y)) > 200 ? 1 : 0;
        QVERIFY(red > 100);
        QFile::remove(path);

        // The preview is untouched.
        QCOMPARE(textView->frame(), frameBefore);
        QVERIFY(textView->watermark() == shownBefore);
    }

    // Rows that retrieveFinalText must refuse: a ratio that is zero, negative, NaN or infinite,
    // and an empty text at a valid ratio of 1.0.
    void finalTextRefusals_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("text");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("ratio 0 (not a movie)") << 0.0 << QStringLiteral("x");
        QTest::newRow("negative ratio") << -1.0 << QStringLiteral("x");
        QTest::newRow("NaN ratio") << std::numeric_limits<double>::quiet_NaN() << QStringLiteral("x");
        QTest::newRow("infinite ratio") << inf << QStringLiteral("x");
        QTest::newRow("empty text") << 1.0 << QString();
    }

    void finalTextRefusals()
    {
        QFETCH(double, ratio);
        QFETCH(QString, text);
        controller->setInitialTextView();
        controller->setInputText(text);
        // A marker size set before the call shows whether a refused render touched the view; it is
        // only checked when the text is non-empty.
        textView->setImageSize(QSizeF(12, 34));
        const QStringList before = temporaryPngs();
        QString failure;
        // A refusal returns an empty path, fills the failure message and writes no PNG.
        QVERIFY(controller->retrieveFinalText(ratio, &failure).isEmpty());
        QVERIFY(!failure.isEmpty());
        QCOMPARE(temporaryPngs(), before);
        if (!text.isEmpty())
            QCOMPARE(textView->imageSize(), QSizeF(12, 34));
    }

    // The colour well opens a QColorDialog with an alpha channel, and each change in the dialog
    // goes live to the controller and the settings. Rejecting the dialog restores the colour held
    // before activation in both the well and the controller, while accepting keeps the picked
    // colour.
    void colourWellFollowsTheDialogAndCancelRestores()
    {
        controller->setInitialTextView();
        TextWatermarkPanel panel(controller.get());
        ColorWell *well = panel.colorWell();
        const QColor before = controller->currentColor();
        well->activate();
        QColorDialog *dialog = well->colorDialog();
        QVERIFY(dialog && dialog->testOption(QColorDialog::ShowAlphaChannel));
        dialog->setCurrentColor(QColor(0, 128, 255, 100));
        QCOMPARE(controller->currentColor(), QColor(0, 128, 255, 100));
        QCOMPARE(SettingsExtensions::colorForKey(RQTextColor)->rgba64(), QColor(0, 128, 255, 100).rgba64());
        dialog->reject();
        QCOMPARE(well->color(), before);
        QCOMPARE(controller->currentColor(), before);
        // Confirmed: the picked colour stays.
        well->activate();
        dialog->setCurrentColor(QColor(10, 20, 30));
        dialog->accept();
        QCOMPARE(controller->currentColor(), QColor(10, 20, 30));
    }

    // The panel, built before setInitialTextView, registers its colour well with the controller.
    // After that it mirrors the controller's state: the default text, the colour, the face list
    // and selection, the family, and an alpha slider at 100.
    void panelFollowsAndDrivesTheController()
    {
        TextWatermarkPanel panel(controller.get());
        QCOMPARE(controller->colorWell.data(), panel.colorWell());
        controller->setInitialTextView();
        QCOMPARE(panel.textField()->text(), QStringLiteral("Text Watermark"));
        QCOMPARE(panel.colorWell()->color(), controller->currentColor());
        QCOMPARE(panel.faceButton()->count(), controller->fontTypeArrayController().size());
        QCOMPARE(panel.faceButton()->currentIndex(), int(controller->selectedFontTypeIndex()));
        QCOMPARE(panel.familyButton()->currentText(), controller->selectedFontFamily());
        QCOMPARE(panel.alphaSlider()->value(), 100);

        panel.textField()->setText(QStringLiteral("Typed"));
        // The text is committed through editingFinished, which setText does not emit, so the
        // signal is emitted by hand.
        Q_EMIT panel.textField()->editingFinished();
        QCOMPARE(controller->currentText(), QStringLiteral("Typed"));
        panel.sizeField()->setValue(48);
        QCOMPARE(controller->currentTextSize(), 48);
        panel.strokeWidthField()->setValue(5);
        QCOMPARE(controller->currentStrokeWidth(), 5);
        // The slider works in percent: 25 sets alpha 0.25 on both colours.
        panel.alphaSlider()->setValue(25);
        QVERIFY(std::abs(controller->currentColor().alphaF() - 0.25) < 1.0 / 65535);
        QVERIFY(std::abs(controller->currentStrokeColor().alphaF() - 0.25) < 1.0 / 65535);
        const int serif = panel.familyButton()->findText(QStringLiteral("DejaVu Serif"));
        QVERIFY(serif >= 0);
        // setCurrentIndex does not emit activated, so the user's choice is simulated by emitting
        // it; picking a family refills the face list.
        panel.familyButton()->setCurrentIndex(serif);
        Q_EMIT panel.familyButton()->activated(serif);
        QCOMPARE(controller->selectedFontFamily(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(panel.faceButton()->count(), controller->fontTypeArrayController().size());
        // Choosing face 1 rebuilds the font with that face and keeps the size of 48 set earlier.
        Q_EMIT panel.faceButton()->activated(1);
        QCOMPARE(controller->selectedFontTypeIndex(), 1);
        QCOMPARE(controller->currentFont().styleName(), controller->fontTypeArrayController().at(1).typeFace);
        QCOMPARE(controller->currentFont().pointSizeF(), 48.0);
    }
};

RQ_TEST_MAIN(TestTextWatermark)
#include "tst_textwatermark.moc"
