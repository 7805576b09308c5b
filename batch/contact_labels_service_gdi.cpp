/*
 * Wraps the GDI renderer as a label service, which the caller still has to install.
 */
#include "batch/contact_labels.h"

ContactLabelService GdiContactLabelService() { return LabelServiceFrom(GdiLabelRenderer()); }
