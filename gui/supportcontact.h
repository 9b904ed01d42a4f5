#pragma once
// The support contact that messages asking the user to get in touch name (a setting of the installation,
// never a person).

#include <QString>

QString SupportContact();
