/*
 * Forward-declares TIniStorage, so it can be named without its definition.
 */
#pragma once

class TIniStorage;
