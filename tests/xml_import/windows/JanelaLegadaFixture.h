#pragma once

#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"

#include <QByteArray>

#include <memory>

namespace korva::test {

// The older import window given company 1 of SC, the document's kind and text, and bound (the calling
// protocol up to the show).
inline std::unique_ptr<xml_import::TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo> janelaLegada(const QByteArray &xml, const char *especie)
{
    std::unique_ptr<xml_import::TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo> j(xml_import::TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::create());
    j->SetCodigoEmpresa(1);
    j->SetUfEmpresa(QStringLiteral("SC"));
    j->SetEspecie(QString::fromLatin1(especie));
    j->SetXML(xml);
    j->ExecutaWS(QString::fromLatin1(especie));
    return j;
}

} // namespace korva::test
