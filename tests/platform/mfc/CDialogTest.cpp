#include "platform/mfc/CDialog.h"
