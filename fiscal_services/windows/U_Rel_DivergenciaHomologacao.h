#pragma once

#include "forms/bases/U_Filter.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace korva::dataset {
class Query;
}

namespace korva::fiscal_services {

// The report of the fields of a homologated collection account that changed since its homologation, from
// the rows the latest homologation check of the user left. Never shown: the caller creates it, calls
// Pr_ImprimeDivergenciaHomologacao and releases it.
class TF_Rel_DivergenciaHomologacao : public korva::forms::TFilter
{
    Q_OBJECT
public:
    explicit TF_Rel_DivergenciaHomologacao(QWidget *parent = nullptr);

    korva::dataset::Query *Q_DivergenciaHomologacaoBoleto = nullptr;
    QString ppabl_USUARIO;
    QString ppLbl_TituRelatorio;
    // The current company's logo, read the first time the report prints in this window and kept for the
    // later prints; null when the company has none or it cannot be read (the report prints without it).
    QImage ppLogoEmpresa;

    // Opens the divergences and shows their report in the preview; the query is closed afterwards, also
    // when the preview fails.
    void Pr_ImprimeDivergenciaHomologacao();

    // The report's template (letter paper, margins 6.35 mm) with the user and the printing time written in;
    // the logo is the field LOGOTIPO of the data source "EMPRESA".
    QByteArray ModeloDivergencias(const QString &emissao) const;

private:
    bool m_logoCarregado = false;
};

} // namespace korva::fiscal_services
