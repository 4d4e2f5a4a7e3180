#pragma once

#include "edoc_manager/windows/DadosComprovanteEntrega.h"
#include "edoc_manager/windows/RelatorioCartaFrete.h"

namespace korva::edoc_manager {

// The delivery receipt (ppComprovante): A4, two receipts a sheet, one per block of at most 13 item lines of
// an invoice, "1a. Via" at the top of the sheet and "2a. Via" below, block n of m; the totals, titles and the
// receipt sentence only on the invoice's last block, "..." on the others; the payment receipt under the
// last block when the sales parameters ask for it and there is no traceability. After the receipts, on pages
// of their own, the slaughter traceability of their orders (when there is any): one group per client and order
// under the company logo, a line per shipped batch.
class RelatorioComprovanteEntrega
{
public:
    fiscalprint::FolhaDocumento prepara(const std::vector<BlocoComprovante> &blocos, const std::map<qint64, NotaComprovante> &notas,
                                        bool reciboPagamento, const std::vector<RastreabilidadeComprovante> &rastreabilidade = {});
};

// The stub list (ppCanhotos): each selected NF-e's stub with its key's bar code, by romaneio, date and number.
class RelatorioCanhotos
{
public:
    fiscalprint::FolhaDocumento prepara(const std::vector<Canhoto> &canhotos, const QString &usuario);
    int logotipoTag() const { return m_tagLogotipo; }

private:
    int m_tagLogotipo = 0;
    QImage m_logotipo;
};

// The selected NF-e (key list 1) split by comprovantePermitido: the invoices that get a receipt and the
// numbers of those refused.
struct SelecaoComprovantes
{
    QList<qint64> aceitas;
    QStringList recusadas;
};
SelecaoComprovantes selecionaComprovantes(korva::db::Connection &c);

// imprimeComprovante: the receipts of the given invoices in blocks of `linhas` lines; the sales orders of
// the printed blocks into key list 13.
void imprimeComprovante(korva::db::Connection &c, const QList<qint64> &notas, int linhas, bool visualiza, const SaidaRelatorioViagem &saida);
// imprimirRelacaoCanhotos: key list 13 gets the given invoices; the stub list when it has rows.
void imprimirRelacaoCanhotos(korva::db::Connection &c, RelatorioCanhotos &relatorio, const QList<qint64> &notas, bool visualiza,
                             const SaidaRelatorioViagem &saida);

} // namespace korva::edoc_manager
