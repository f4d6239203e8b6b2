// Everything of the platform layer, for code written against the platform's own names.
#pragma once
#include "win/WinDef.h"
#include "win/WinBase.h"
#include "win/WinGdi.h"
#include "win/WinUser.h"
#include "win/WinMenu.h"
#include "win/CommCtrl.h"
#include "win/CodePage.h"
#include "win/OdbcInst.h"
