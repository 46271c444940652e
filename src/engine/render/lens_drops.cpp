/*
 * Enters each lens drop source in a shared registry for as long as it exists.
 */
#include "engine/render/lens_drops.h"

rr::Registry<LensDropSource>& LensDropSource::registry() {
    static rr::Registry<LensDropSource> r;
    return r;
}

LensDropSource::LensDropSource() { registry().Add(this); }

LensDropSource::~LensDropSource() { registry().Remove(this); }
