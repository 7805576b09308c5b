#include "batch/contact_labels.h"

namespace {
ContactLabelService installed;
}

void InstallContactLabelService(const ContactLabelService& service) { installed = service; }
const ContactLabelService& ContactLabels() { return installed; }
