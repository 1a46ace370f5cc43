#pragma once

#include "platform/ImageRecipe.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// A named image filter with keyed parameters, whose output is a recipe over
// its input image. Made by name:
//
//   "CILanczosScaleTransform"  inputScale (1)
//   "CIUnsharpMask"            inputRadius (2.5), inputIntensity (0.5)
//   "CIColorControls"          inputSaturation (1), inputBrightness (0), inputContrast (1)
//   "CIPixellate"              inputCenter ((150, 150)), inputScale (8)
//   "CISepiaTone"              inputIntensity (1)
//
// Numbers are kept as doubles and the centre as a QPointF. Every set of a
// parameter is announced by valueChanged(), whether or not the value differs,
// so that whoever builds on the output can rebuild.
class RecipeFilter : public QObject
{
    Q_OBJECT

public:
    // A parameter's default and the range a control offers for it.
    struct Attribute
    {
        QString key;
        QVariant defaultValue;
        double sliderMinimum = 0;
        double sliderMaximum = 0;
    };

    // A new filter at its defaults, or none for an unknown name.
    static std::unique_ptr<RecipeFilter> filterWithName(const QString &name);
    ~RecipeFilter() override;

    QString name() const { return m_name; }

    // The parameter keys, in the order setDefaults() sets them.
    QStringList inputKeys() const;
    QList<Attribute> attributes() const;
    Attribute attribute(const QString &key) const;

    // Sets every parameter to its default, one after the other.
    void setDefaults();

    // An unknown key is ignored. A value that is not a number (not a point,
    // for inputCenter) is kept as NaN; rendering then uses the default.
    void setValue(const QString &key, const QVariant &value);
    QVariant value(const QString &key) const;

    ImageRecipe inputImage() const { return m_inputImage; }
    void setInputImage(const ImageRecipe &image) { m_inputImage = image; }

    // A recipe of this filter with its parameters as they are now, over the
    // current input image; none without an input image. Later changes to the
    // parameters do not reach a recipe already taken.
    ImageRecipe outputImage() const;

Q_SIGNALS:
    void valueChanged(const QString &key);

private:
    RecipeFilter(const QString &name, ImageRecipe::Operation operation, QList<Attribute> attributes);

    QString m_name;
    ImageRecipe::Operation m_operation;
    QList<Attribute> m_attributes;
    QVariantMap m_values;
    ImageRecipe m_inputImage;
};
