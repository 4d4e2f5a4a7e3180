#pragma once

#include "platform/dataset/Query.h"
#include "platform/reports/Report.h"

#include <QDate>

#include <memory>

class QWidget;

namespace korva::xml_import {

// The day's XML import divergences of a company on A4 portrait ("RELATÓRIO DE DIVERGENCIAS DA IMPORTAÇÃO DO
// XML DA NFe - ENTRADA"): one line per divergence of that import day (the import's date at midnight), printed
// also without rows. The company logo is loaded once per report, the first time it prints.
class RelatorioDivergencia
{
public:
    RelatorioDivergencia();
    // Reopens Q_Divergencia for the company and the day.
    void abre(double codigoEmpresa, const QDate &dia);
    // "&Imprimir Divergencias": reopened for the company and the day, then shown in a preview window owned by
    // `dono`, released afterwards (also after an error).
    void mostra(QWidget *dono, double codigoEmpresa, const QDate &dia);
    korva::reports::Report &ppRDivergencia() { return m_relatorio; }
    korva::dataset::Query &Q_Divergencia() { return m_consulta; }
    bool logotipoCarregado() const { return m_logotipoCarregado; }

private:
    korva::dataset::Query m_consulta;
    korva::reports::Report m_relatorio;
    korva::reports::ImageElement *m_logotipo = nullptr;
    korva::reports::Label *m_usuario = nullptr;
    bool m_logotipoCarregado = false;
};

} // namespace korva::xml_import
