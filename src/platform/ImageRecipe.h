#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>

#include <memory>

// A lazily evaluated image: either a bitmap, or a filter operation with its
// parameters (fixed when the recipe was made) applied to another recipe. The
// extent is known at once; pixels are computed only by render(). Recipes are
// immutable and cheap to copy; copies are the same recipe (operator==).
class ImageRecipe
{
public:
    enum class Operation { Bitmap, LanczosScale, UnsharpMask, ColorControls, Pixellate, SepiaTone };

    // The operation's parameters; which ones count depends on the operation:
    // LanczosScale: a = scale; UnsharpMask: a = radius, b = intensity;
    // ColorControls: a = saturation, b = brightness, c = contrast;
    // Pixellate: a = scale, center; SepiaTone: a = intensity.
    struct Parameters
    {
        double a = 0;
        double b = 0;
        double c = 0;
        QPointF center;
    };

    ImageRecipe() = default; // none

    // Wraps a bitmap (shared, not copied). A null image gives none.
    explicit ImageRecipe(const QImage &bitmap);

    // The operation applied to `input`; none when the input is none.
    static ImageRecipe applying(Operation operation, const Parameters &parameters, const ImageRecipe &input);

    bool isNull() const { return !d; }
    explicit operator bool() const { return bool(d); }
    bool operator==(const ImageRecipe &other) const { return d == other.d; }

    Operation operation() const;
    Parameters parameters() const;
    ImageRecipe input() const; // none for a bitmap
    QImage bitmap() const;     // the wrapped bitmap of a Bitmap recipe

    // Where the result lies: origin (0, 0) and the result's pixel size; empty
    // for none, and for a result that cannot be made (a scale that is not a
    // finite positive number, or a result too large to hold).
    QRect extent() const;

    // The pixels, in QImage::Format_ARGB32_Premultiplied (or
    // QImage::Format_RGBA32FPx4_Premultiplied from renderFloat()); a null
    // image when the extent is empty. Operations whose parameters change
    // nothing are skipped, so such a recipe renders its bitmap's exact bytes.
    // Lengths (the unsharp mask's radius, the pixellation's block size and
    // centre) count in points of the bitmap at the root: with a device pixel
    // ratio of 2 they cover twice as many pixels, so a picture looks the same
    // at any density. The result has that bitmap's device pixel ratio.
    QImage render() const;
    QImage renderFloat() const;

private:
    struct Node;
    explicit ImageRecipe(std::shared_ptr<const Node> node) : d(std::move(node)) {}
    QImage render(bool asFloat) const;

    std::shared_ptr<const Node> d;
};
