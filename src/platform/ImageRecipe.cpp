#include "platform/ImageRecipe.h"

#include "platform/ImageFilters.h"
#include "platform/LanczosScale.h"

struct ImageRecipe::Node
{
    Operation operation = Operation::Bitmap;
    Parameters parameters;
    QImage bitmap;
    ImageRecipe input;
    QRect extent;
};

namespace {

// LanczosScale::scaledSize() of the input's size.
QRect scaledExtent(const QRect &input, double scale)
{
    const QSize size = LanczosScale::scaledSize(input.size(), scale);
    return size.isEmpty() ? QRect() : QRect(QPoint(0, 0), size);
}

} // namespace

ImageRecipe::ImageRecipe(const QImage &bitmap)
{
    if (bitmap.isNull())
        return;
    auto node = std::make_shared<Node>();
    node->bitmap = bitmap;
    node->extent = bitmap.rect();
    d = std::move(node);
}

ImageRecipe ImageRecipe::applying(Operation operation, const Parameters &parameters, const ImageRecipe &input)
{
    if (input.isNull() || operation == Operation::Bitmap)
        return {};
    auto node = std::make_shared<Node>();
    node->operation = operation;
    node->parameters = parameters;
    node->input = input;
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
    const Parameters &p = d->parameters;
    const ImageRecipe &input = d->input;
    const auto finish = [asFloat](QImage floats) { return asFloat ? floats : ImageFilters::toBytes(floats); };

    switch (d->operation) {
    case Operation::Bitmap:
        return asFloat ? ImageFilters::toFloat(d->bitmap) : d->bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    case Operation::LanczosScale: {
        if (d->extent.size() == input.extent().size())
            return input.render(asFloat);
        // A bitmap is read as it is, without a float copy of the whole input.
        const QImage source = input.operation() == Operation::Bitmap ? input.bitmap() : input.render(true);
        return LanczosScale::scale(source, p.a,
                                   asFloat ? QImage::Format_RGBA32FPx4_Premultiplied
                                           : QImage::Format_ARGB32_Premultiplied);
    }
    case Operation::UnsharpMask:
        if (ImageFilters::unsharpMaskChangesNothing(p.a, p.b))
            return input.render(asFloat);
        return finish(ImageFilters::unsharpMask(input.render(true), p.a, p.b));
    case Operation::ColorControls:
        if (ImageFilters::colorControlsChangeNothing(p.a, p.b, p.c))
            return input.render(asFloat);
        return finish(ImageFilters::colorControls(input.render(true), p.a, p.b, p.c));
    case Operation::Pixellate:
        if (ImageFilters::pixellateChangesNothing(p.a))
            return input.render(asFloat);
        return finish(ImageFilters::pixellate(input.render(true), p.a, p.center));
    case Operation::SepiaTone:
        if (ImageFilters::sepiaToneChangesNothing(p.a))
            return input.render(asFloat);
        return finish(ImageFilters::sepiaTone(input.render(true), p.a));
    }
    return {};
}
