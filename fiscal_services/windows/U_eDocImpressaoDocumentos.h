#pragma once

#include "fiscal_services/core/DocumentosTransporte.h"
#include "forms/reports/U_Print_Form5.h"

#include <QTemporaryDir>

#include <functional>
#include <vector>

class QCheckBox;

namespace korva::dataset {
class Query;
}

namespace korva::fiscal_services {

// The reports of the manager window that opened the transport documents: the freight letter and the
// trip's fuel supply of the selected CT-e, printed (true) or previewed (false).
struct RelatoriosGerenciador
{
    std::function<void(bool p_imprimir)> imprimeCartaFrete;
    std::function<void(bool p_imprimir)> previewAbastecimentoViagem;
};

// Writes the CT-e of a manager's selection (its column ID_CTE, every row) to key list 16 of this session,
// replacing what the list held. No commit.
void gravaCTeSelecionados(dataset::Query &selecao);

// The transport documents of the CT-e selected in a manager (key list 16): the service contract and the
// declarations, merged once per CT-e (key list 17 holds the CT-e being merged), and the manager's freight
// letter and fuel-supply reports, previewed or printed.
class TF_eDocImpressaoDocumentos : public korva::forms::TF_Print_Form5
{
    Q_OBJECT
public:
    explicit TF_eDocImpressaoDocumentos(RelatoriosGerenciador relatorios, QWidget *parent = nullptr);

    QCheckBox *chkContrato = nullptr;
    QCheckBox *chkDeclaracao = nullptr;
    QCheckBox *chkCartaFrete = nullptr;
    QCheckBox *chkAbastecimento = nullptr;

    QString DiretorioTemp;
    // "OPENOFFICE" or "NENHUM", fixed when the window is shown.
    QString Software;
    // Contract and declaration rows taken so far in the current output.
    int cont = 0;
    // The document list read when the window was shown.
    const std::vector<DocumentoTransporte> &documentos() const { return m_documentos; }
    // The word-processor documents of the last preview, in order.
    const QStringList &documentosAbertos() const { return m_abertos; }

    void B_VisualizaClick(QObject *Sender) override;
    void B_ImprimeClick(QObject *Sender) override;

protected:
    void FormShow() override;

private:
    void saida(bool imprimir);
    void mesclaLinha(const DocumentoTransporte &linha, bool imprimir);

    RelatoriosGerenciador m_relatorios;
    QTemporaryDir m_pasta;
    std::vector<DocumentoTransporte> m_documentos;
    QStringList m_abertos;
};

} // namespace korva::fiscal_services
