#pragma once

#include "edoc_manager/core/CartaFrete.h"
#include "platform/fiscal_print/FolhaDocumento.h"

#include <QImage>

#include <functional>
#include <map>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// Where a report goes: to the default printer without a dialog (`imprimir`) or to the preview window.
using SaidaRelatorioViagem = std::function<void(const fiscalprint::FolhaDocumento &folha, bool imprimir)>;

// The freight letter (ppCartaFrete): A4, one page per letter with its three sections over the same data:
// the freight advance, the driver's copy and the letter itself. The notices, titles and header follow each
// letter's own CIOT and carrier; the copies marked "Sem Valor" when asked.
class RelatorioCartaFrete
{
public:
    // Whether the carrier of an emitter entity asks for no company header (looked up once per entity).
    using RetirarCabecalho = std::function<bool(double emitenteIdEntidade)>;

    fiscalprint::FolhaDocumento prepara(const std::vector<LinhaCartaFrete> &cartas, const RetirarCabecalho &retirar, bool semValor);
    // Tag of the logo images: 1 once the company logo has been loaded (once per report object).
    int logotipoTag() const { return m_tagLogotipo; }

private:
    void desenhaCarta(fiscalprint::FolhaDocumento &folha, const LinhaCartaFrete &carta, const TextosCartaFrete &textos, bool semValor);
    int m_tagLogotipo = 0;
    QImage m_logotipo;
};

// The answer to the question of a second copy: No, Yes in draft mode ("Modo Rascunho." ticked), Yes.
enum class RespostaReimpressaoCartaFrete { Nao, Rascunho, Definitiva };

// The freight letters of the CT-e selection (key list 1), as both consoles print them: the selected CT-e
// split into new and issued letters (keys 6 and 5), the new ones printed first, then the issued ones as a
// second copy. A letter counts as issued when it is printed: a preview records nothing.
class ImpressaoCartaFrete
{
public:
    explicit ImpressaoCartaFrete(korva::db::Connection &c);

    std::function<void(const QString &)> aviso;
    std::function<RespostaReimpressaoCartaFrete(const QString &texto)> perguntaReimpressao;
    SaidaRelatorioViagem saida;

    void imprimeCartaFrete(bool imprimir);

    // The letters of the last run (Q_CartaFrete, Q_CartaFreteImpressa), for their entry invoices.
    const std::vector<LinhaCartaFrete> &novas() const { return m_novas; }
    const std::vector<LinhaCartaFrete> &impressas() const { return m_impressas; }
    RelatorioCartaFrete &relatorio() { return m_relatorio; }

private:
    void reimprimirCartaFrete(bool imprimir);
    void imprimirSegundaViaCartaFrete(bool imprimir, bool semValor);
    bool retirarCabecalho(double emitente);
    void registraEmissoes(const std::vector<LinhaCartaFrete> &cartas);

    korva::db::Connection &m_c;
    RelatorioCartaFrete m_relatorio;
    std::vector<LinhaCartaFrete> m_novas, m_impressas;
    std::map<qint64, bool> m_cabecalhos;
};

// The text of the question's box: "Reimpressão de Carta frete" with the draft box "Modo Rascunho.".
QString tituloReimpressaoCartaFrete();
QString textoModoRascunhoCartaFrete();

} // namespace korva::edoc_manager
