/*
 * Builds a plain QWidget that adds no painting or layout itself.
 */
#include "pages/PageStrip.h"

PageStrip::PageStrip(QWidget *parent)
    : QWidget(parent)
{ }
