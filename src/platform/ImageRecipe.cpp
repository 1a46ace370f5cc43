/*
 * Describes an image as a chain of nodes shared through a shared_ptr: a bitmap at the root, and
 * each applying() call adding one operation on top of an existing recipe. Extents are computed as
 * nodes are made, so extent() is known without rendering. render() walks the chain back to the
 * bitmap, turns the operations into a FilterPipeline step list in bitmap-first order, converts
 * point lengths to pixels for bitmaps with several pixels per point, and runs the pipeline once.
 */
#include "platform/ImageRecipe.h"

#include "platform/FilterPipeline.h"
#include "platform/ImageFilters.h"
#include "platform/LanczosScale.h"

#include <cmath>
#include <vector>

// The fields are filled only when a node is created, and no code here changes them afterwards, so
// recipes can share nodes.
struct ImageRecipe::Node
{
    Operation operation = Operation::Bitmap;
    Parameters parameters;
    QImage bitmap;
    ImageRecipe input;
    QRect extent;
};

namespace {

// LanczosScale::scaledSize() of the input's size, as the render gives it.
QRect scaledExtent(const QRect &input, double scale)
{
    const QSize size = LanczosScale::scaledSize(input.size(), scale);
    return size.isEmpty() ? QRect() : QRect(QPoint(0, 0), size);
}

} // namespace

ImageRecipe::ImageRecipe(const QImage &bitmap)
{
    // A null bitmap leaves d empty, which gives a null recipe.
    if (bitmap.isNull())
        return;
    auto node = std::make_shared<Node>();
    node->bitmap = bitmap;
    node->extent = bitmap.rect();
    d = std::move(node);
}

ImageRecipe ImageRecipe::applying(Operation operation, const Parameters &parameters, const ImageRecipe &input)
{
    // Building on a null recipe, or asking for a Bitmap operation, gives a null recipe.
    if (input.isNull() || operation == Operation::Bitmap)
        return {};
    auto node = std::make_shared<Node>();
    node->operation = operation;
    node->parameters = parameters;
    node->input = input;
    // Only a Lanczos scale changes the extent, using parameters.a as its scale. An empty scaled
    // size gives an empty extent, which render() turns into a null image.
    node->extent = operation == Operation::LanczosScale ? scaledExtent(input.extent(), parameters.a) : input.extent();
    return ImageRecipe(std::move(node));
}

ImageRecipe::Operation ImageRecipe::operation() const { return d ? d->operation : Operation::Bitmap; }
ImageRecipe::Parameters ImageRecipe::parameters() const { return d ? d->parameters : Parameters(); }
ImageRecipe ImageRecipe::input() const { return d ? d->input : ImageRecipe(); }
QImage ImageRecipe::bitmap() const { return d ? d->bitmap : QImage(); }
QRect ImageRecipe::extent() const { return d ? d->extent : QRect(); }

QImage ImageRecipe::render() const { return render(false); }
QImage ImageRecipe::renderFloat() const { return render(true); }

QImage ImageRecipe::render(bool asFloat) const
{
    if (!d || d->extent.isEmpty())
        return {};
    // The operations from the bitmap up, run in one pass.
    std::vector<FilterPipeline::Step> steps;
    ImageRecipe recipe = *this;
    for (; recipe.operation() != Operation::Bitmap; recipe = recipe.input()) {
        using Step = FilterPipeline::Step;
        const Parameters &p = recipe.d->parameters;
        Step::Kind kind = Step::ColorControls;
        switch (recipe.operation()) {
        case Operation::LanczosScale: kind = Step::LanczosScale; break;
        case Operation::UnsharpMask: kind = Step::UnsharpMask; break;
        case Operation::ColorControls: kind = Step::ColorControls; break;
        case Operation::Pixellate: kind = Step::Pixellate; break;
        case Operation::SepiaTone: kind = Step::SepiaTone; break;
        case Operation::Bitmap: break;
        }
        // The walk goes from the last operation down to the bitmap, so each step is put at the
        // front: SepiaTone over UnsharpMask over a bitmap gives [UnsharpMask, SepiaTone].
        steps.insert(steps.begin(), Step{kind, p.a, p.b, p.c, p.center});
    }
    // Lengths count in points: a bitmap of several pixels per point takes
    // them that many times longer in pixels.
    const QImage bitmap = recipe.bitmap();
    const double pixelsPerPoint = bitmap.devicePixelRatio();
    if (pixelsPerPoint != 1.0) {
        namespace D = ImageFilters::Defaults;
        const auto finiteOr = [](double value, double fallback) { return std::isfinite(value) ? value : fallback; };
        for (FilterPipeline::Step &step : steps) {
            if (step.kind == FilterPipeline::Step::UnsharpMask) {
                // Non-finite lengths are replaced by the defaults before scaling; otherwise they
                // would stay non-finite and the filter would apply its default in pixels rather
                // than points. At a ratio of 2, the default radius 2.5 becomes 5 pixels, and a
                // pixellate scale of 8 with centre (150, 150) becomes 16 at (300, 300).
                step.a = finiteOr(step.a, D::unsharpRadius) * pixelsPerPoint;
            } else if (step.kind == FilterPipeline::Step::Pixellate) {
                step.a = finiteOr(step.a, D::pixellateScale) * pixelsPerPoint;
                step.center = QPointF(finiteOr(step.center.x(), D::pixellateCenterX),
                                      finiteOr(step.center.y(), D::pixellateCenterY))
                            * pixelsPerPoint;
            }
        }
    }
    QImage result = FilterPipeline::apply(bitmap, steps,
                                          asFloat ? QImage::Format_RGBA32FPx4_Premultiplied
                                                  : QImage::Format_ARGB32_Premultiplied);
    // The result keeps the bitmap's ratio, so it is measured in the same points as the bitmap.
    result.setDevicePixelRatio(pixelsPerPoint);
    return result;
}
