/*
 * Holds, for each known filter name, a fixed list of keyed attributes and a map of current values
 * seeded from their defaults. filterWithName picks the operation and attributes from the name.
 * setValue accepts only keys already in the map, stores a double or a QPointF, and emits
 * valueChanged on every call. outputImage reads the values that its operation uses into parameter
 * slots a, b, c and center, then hands them with the input image to ImageRecipe::applying.
 */
#include "platform/RecipeFilter.h"

#include "platform/ImageFilters.h"

#include <limits>

namespace {

// Marks a value that could not be read as a number or point.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
const QString centerKey = QStringLiteral("inputCenter");

} // namespace

RecipeFilter::RecipeFilter(const QString &name, ImageRecipe::Operation operation, QList<Attribute> attributes)
    : m_name(name), m_operation(operation), m_attributes(std::move(attributes))
{
    // Seeds m_values so that the contains check in setValue accepts exactly the attribute keys.
    for (const Attribute &attribute : std::as_const(m_attributes))
        m_values.insert(attribute.key, attribute.defaultValue);
}

RecipeFilter::~RecipeFilter() = default;

std::unique_ptr<RecipeFilter> RecipeFilter::filterWithName(const QString &name)
{
    using Op = ImageRecipe::Operation;
    namespace D = ImageFilters::Defaults;
    // The constructor is private, so std::make_unique cannot reach it; the lambda calls new from
    // inside the class instead.
    const auto make = [&name](Op operation, QList<Attribute> attributes) {
        return std::unique_ptr<RecipeFilter>(new RecipeFilter(name, operation, std::move(attributes)));
    };
    if (name == QLatin1String("CILanczosScaleTransform"))
        return make(Op::LanczosScale, {{"inputScale", 1.0, 0.05, 1.5}});
    if (name == QLatin1String("CIUnsharpMask"))
        return make(Op::UnsharpMask, {{"inputRadius", D::unsharpRadius, 0.0, 100.0},
                                      {"inputIntensity", D::unsharpIntensity, 0.0, 1.0}});
    if (name == QLatin1String("CIColorControls"))
        return make(Op::ColorControls, {{"inputSaturation", D::saturation, 0.0, 2.0},
                                        {"inputBrightness", D::brightness, -1.0, 1.0},
                                        {"inputContrast", D::contrast, 0.25, 4.0}});
    if (name == QLatin1String("CIPixellate"))
        return make(Op::Pixellate, {{centerKey, QPointF(D::pixellateCenterX, D::pixellateCenterY), 0.0, 0.0},
                                    {"inputScale", D::pixellateScale, 1.0, 100.0}});
    if (name == QLatin1String("CISepiaTone"))
        return make(Op::SepiaTone, {{"inputIntensity", D::sepiaIntensity, 0.0, 1.0}});
    return nullptr;
}

QStringList RecipeFilter::inputKeys() const
{
    QStringList keys;
    for (const Attribute &attribute : m_attributes)
        keys << attribute.key;
    return keys;
}

QList<RecipeFilter::Attribute> RecipeFilter::attributes() const { return m_attributes; }

RecipeFilter::Attribute RecipeFilter::attribute(const QString &key) const
{
    for (const Attribute &attribute : m_attributes)
        if (attribute.key == key)
            return attribute;
    // An unknown key gives an Attribute with an empty key, a null default and zero bounds.
    return {};
}

void RecipeFilter::setDefaults()
{
    for (const Attribute &attribute : std::as_const(m_attributes))
        setValue(attribute.key, attribute.defaultValue);
}

void RecipeFilter::setValue(const QString &key, const QVariant &value)
{
    if (!m_values.contains(key))
        return;
    // The centre is the only parameter kept as a point; every other parameter is a double.
    if (key == centerKey) {
        const QPointF point = value.canConvert<QPointF>() ? value.toPointF() : QPointF(notANumber, notANumber);
        m_values[key] = point;
    } else {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // A value that does not parse, such as "abc", becomes NaN rather than 0.
        m_values[key] = ok ? number : notANumber;
    }
    Q_EMIT valueChanged(key);
}

QVariant RecipeFilter::value(const QString &key) const { return m_values.value(key); }

ImageRecipe RecipeFilter::outputImage() const
{
    using Op = ImageRecipe::Operation;
    const auto number = [this](const char *key) { return m_values.value(QLatin1String(key)).toDouble(); };
    ImageRecipe::Parameters p;
    switch (m_operation) {
    case Op::LanczosScale:
        p.a = number("inputScale");
        break;
    case Op::UnsharpMask:
        p.a = number("inputRadius");
        p.b = number("inputIntensity");
        break;
    case Op::ColorControls:
        p.a = number("inputSaturation");
        p.b = number("inputBrightness");
        p.c = number("inputContrast");
        break;
    case Op::Pixellate:
        p.a = number("inputScale");
        p.center = m_values.value(centerKey).toPointF();
        break;
    case Op::SepiaTone:
        p.a = number("inputIntensity");
        break;
    // Bitmap has no attributes, so its parameters stay default-constructed.
    case Op::Bitmap:
        break;
    }
    return ImageRecipe::applying(m_operation, p, m_inputImage);
}
