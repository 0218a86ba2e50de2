/*
 * Defines the product globals with their shipped values, which start-up assigns again from the
 * program's settings.
 */
#include "dataaccess/ProductInfo.h"

QString brandWord = QStringLiteral("塔沃");
QString productTitle = QStringLiteral("塔沃软件");
QString productShortTitle = QStringLiteral("塔沃软件");
QString versionText = QStringLiteral("2019V3");
QString makerWebAddress = QStringLiteral("https://www.example.com/");
QString makerTelephone = QStringLiteral("400-000-0000");
