#pragma once

// The insurer's endorsement service for a test: its declarations registered and its host (and time-out)
// written to [AverbacaoSeguro] of the test's own korva.ini in `pasta`, the host folder of the settings.
#include "platform/core/ModuleSettings.h"
#include "soap_interfaces/U_AverbacaoSeguroATM.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korva::test {

inline void configuraServicoAverbacao(const QTemporaryDir &pasta, const QString &endereco, int tempoLimiteMs = 0)
{
    soap_interfaces::registerAverbacaoDeclarations();
    ASSERT_TRUE(pasta.isValid());
    core::ModuleSettings::setHostFolder(pasta.path());
    QFile ini(pasta.filePath(QStringLiteral("korva.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray texto = "[AverbacaoSeguro]\nEndereco=" + endereco.toUtf8() + '\n';
    if (tempoLimiteMs > 0)
        texto += "TempoLimite=" + QByteArray::number(tempoLimiteMs) + '\n';
    ini.write(texto);
}

} // namespace korva::test
