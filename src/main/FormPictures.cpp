/*
 * Builds an icon from two SVG resources, normal and "-disabled", after making sure resources are
 * initialised.
 */
#include "main/FormPictures.h"

#include "resources/Resources.h"
#include "widgets/SvgPicture.h"

QIcon FormPicture(const QString& name) {
    InitZandrelResources();
    const QString base = QStringLiteral(":/mainform/") + name;
    return SvgPicture(base + QStringLiteral(".svg"), base + QStringLiteral("-disabled.svg"));
}
