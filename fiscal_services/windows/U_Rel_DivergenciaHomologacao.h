#pragma once

#include "forms/bases/U_Filter.h"

#include <QByteArray>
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

    // Opens the divergences and shows their report in the preview; the query is closed afterwards, also
    // when the preview fails.
    void Pr_ImprimeDivergenciaHomologacao();

    // The report's template (letter paper, margins 6.35 mm) with the user and the printing time written in.
    QByteArray ModeloDivergencias(const QString &emissao) const;
};

} // namespace korva::fiscal_services
