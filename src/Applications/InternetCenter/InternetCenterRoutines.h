// The Internet center's native routines and indexicals, entered at boot.
#pragma once

void EnterInternetCenterRoutines();
