/*
 * Prints freight letters and keeps the record of which were issued. A run splits the selected CT-e
 * into new and already issued letters, stores both groups under their own keys and loads the
 * letters back from those keys. New letters are printed at once; issued ones go through the
 * second-copy question, whose answer decides whether they print, are marked "Sem Valor" or are
 * recorded again. Both paths share one report object, which draws a page of three stacked sections
 * per letter, and one output callback, without which nothing is printed.
 */
#include "edoc_manager/windows/RelatorioCartaFrete.h"

#include "edoc_manager/core/DocumentosGerenciador.h"
#include "globals/U_KORVA.h"
#include "platform/db/Connection.h"
#include "platform/fiscal_print/NotaImpressa.h"

#include <QLocale>
#include <QSet>

namespace korva::edoc_manager {
namespace {

// Margin in millimetres on every side of the sheet; the three sections share the 284.3 mm left in
// height.
constexpr double MargemCarta = 6.35;

// Brazilian format with two decimals: 1234.5 becomes "1.234,50".
QString dinheiroCarta(double v)
{
    static const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    return pt.toString(v, 'f', 2);
}

// The sections of a page; the header, the notice and the lower part of each depend on this value.
enum class SecaoCarta { Adiantamento, Motorista, Carta };

} // namespace

// Title of the box that asks about a second copy; the box itself is supplied through
// perguntaReimpressao.
QString tituloReimpressaoCartaFrete()
{
    return QStringLiteral("Reimpressão de Carta frete");
}

// Caption of the tick that turns a Yes into the draft answer, whose copies are marked and not
// recorded.
QString textoModoRascunhoCartaFrete()
{
    return QStringLiteral("Modo Rascunho.");
}

// Draws one letter on the current page, so the caller must have opened the page. The same data is
// laid out three times, and only the title, the notice and the area beside the notice differ by
// section.
void RelatorioCartaFrete::desenhaCarta(fiscalprint::FolhaDocumento &f, const LinhaCartaFrete &l, const TextosCartaFrete &t, bool semValor)
{
    const double largura = 210 - 2 * MargemCarta;
    // Each section is 284.3 / 3 = 94.77 mm high, so they start at 6.35, 101.12 and 195.88 mm.
    const double altura = (297 - 2 * MargemCarta) / 3;
    const double x0 = MargemCarta;
    const SecaoCarta secoes[] = {SecaoCarta::Adiantamento, SecaoCarta::Motorista, SecaoCarta::Carta};
    for (int s = 0; s < 3; ++s) {
        const SecaoCarta secao = secoes[s];
        const double y0 = MargemCarta + s * altura;
        // The frame stops 1.5 mm short of the section's height, which leaves a gap before the next
        // one.
        f.caixa(QRectF(x0, y0, largura, altura - 1.5));
        // The header: logo, the emitter's data, the section's title and the letter's number.
        if (t.cabecalhoVisivel) {
            if (!m_logotipo.isNull())
                f.imagem(QRectF(x0 + 1, y0 + 1, 28, 14), m_logotipo);
            f.texto(QRectF(x0 + 31, y0 + 1, 95, 4), l.emitente.nome, 8, true);
            f.texto(QRectF(x0 + 31, y0 + 5, 95, 3.2), QStringLiteral("CNPJ: ") + fiscalprint::documentoBr(l.emitente.documento) +
                                                          QStringLiteral("   Inscr. Estadual: ") + l.emitente.inscricao, 6.5);
            f.texto(QRectF(x0 + 31, y0 + 8.3, 95, 3.2), QStringLiteral("Endereço: ") + l.emitenteLogradouroCompleto, 6.5);
            f.texto(QRectF(x0 + 31, y0 + 11.6, 95, 3.2), QStringLiteral("CEP: ") + l.emitenteCepCompleto, 6.5);
        }
        // Stays empty for the letter section, which has its own title below, and for the other two
        // when the header is hidden.
        QString titulo;
        if (secao == SecaoCarta::Adiantamento && t.cabecalhoVisivel)
            titulo = QStringLiteral("ADIANTAMENTO DE FRETE");
        else if (secao == SecaoCarta::Motorista && t.cabecalhoVisivel)
            titulo = QStringLiteral("MOTORISTA");
        if (!titulo.isEmpty())
            f.texto(QRectF(x0 + 128, y0 + 1, 68, 5), titulo, 10, true, Qt::AlignCenter);
        // The contract title has its own flag and can appear without the company header; the road
        // text below it needs the header and a non-empty text.
        if (secao == SecaoCarta::Carta) {
            if (t.contratoVisivel)
                f.texto(QRectF(x0 + 128, y0 + 1, 68, 5), t.contrato, 10, true, Qt::AlignCenter);
            if (t.cabecalhoVisivel && !t.rodoviario.isEmpty())
                f.texto(QRectF(x0 + 128, y0 + 6, 68, 4), t.rodoviario, 8, true, Qt::AlignCenter);
        }
        // The number and issue date stand outside the header test, so a letter without company
        // header still carries them.
        f.campo(QRectF(x0 + 128, y0 + 10.5, 34, 6.5), QStringLiteral("Nº CARTA FRETE"), l.numeroCartaFrete, Qt::AlignCenter, 7.5, true);
        f.campo(QRectF(x0 + 162, y0 + 10.5, 34.3, 6.5), QStringLiteral("EMISSÃO"),
                l.dataEmissao.isValid() ? l.dataEmissao.toString(QStringLiteral("dd/MM/yyyy")) : QString(), Qt::AlignCenter, 7.5);

        // The trip, the paying party, the driver, the owner and the vehicles.
        double y = y0 + 18;
        // The cast prints the trip id as a whole number, without fraction or exponent.
        f.campo(QRectF(x0 + 1, y, 24, 6.5), QStringLiteral("VIAGEM"), QString::number(qint64(l.idCteViagem)));
        f.campo(QRectF(x0 + 25, y, 82, 6.5), QStringLiteral("CHAVE DE ACESSO"), fiscalprint::chaveEmGrupos(l.chaveAcesso), Qt::AlignLeft, 6.5);
        f.campo(QRectF(x0 + 107, y, 89.3, 6.5), QStringLiteral("TOMADOR"),
                l.tomador.nome + QStringLiteral(" - ") + fiscalprint::documentoBr(l.tomador.documento), Qt::AlignLeft, 6.5);
        y += 6.5;
        f.campo(QRectF(x0 + 1, y, 70, 6.5), QStringLiteral("NOME DO MOTORISTA"), l.motorista.nome, Qt::AlignLeft, 6.5);
        f.campo(QRectF(x0 + 71, y, 30, 6.5), QStringLiteral("CPF"), fiscalprint::documentoBr(l.motorista.documento), Qt::AlignLeft, 6.5);
        f.campo(QRectF(x0 + 101, y, 25, 6.5), QStringLiteral("CNH / VALIDADE"), l.motoristaCnh + QLatin1Char(' ') + l.motoristaValidadeCnh,
                Qt::AlignLeft, 6);
        f.campo(QRectF(x0 + 126, y, 70.3, 6.5), QStringLiteral("PROPRIETÁRIO"),
                l.subcontratado.nome + QStringLiteral(" - ") + fiscalprint::documentoBr(l.subcontratado.documento), Qt::AlignLeft, 6.5);
        y += 6.5;
        // Always four boxes of 48.8 mm, so `veiculos` must hold at least four entries. A vehicle
        // without a plate leaves its box blank; otherwise the separators alone, such as the slash
        // before the state, would print.
        for (int v = 0; v < 4; ++v) {
            const VeiculoCartaFrete &ve = l.veiculos[std::size_t(v)];
            f.campo(QRectF(x0 + 1 + v * 48.8, y, 48.8, 6.5), QStringLiteral("VEÍCULO %1").arg(v + 1),
                    ve.placa.isEmpty() ? QString() : ve.marca + QLatin1Char(' ') + ve.placa + QLatin1Char(' ') + ve.cidade + QLatin1Char('/') + ve.uf,
                    Qt::AlignLeft, 6);
        }
        y += 6.5;
        f.campo(QRectF(x0 + 1, y, 60, 6.5), QStringLiteral("NATUREZA DA CARGA"), l.produtoPredominante, Qt::AlignLeft, 6.5);
        f.campo(QRectF(x0 + 61, y, 30, 6.5), QStringLiteral("VALOR DA CARGA"), dinheiroCarta(l.valorTotalCarga), Qt::AlignRight, 6.5);
        f.campo(QRectF(x0 + 91, y, 35, 6.5), QStringLiteral("QUANTIDADE"), l.quantidade, Qt::AlignLeft, 6.5);
        f.campo(QRectF(x0 + 126, y, 70.3, 6.5), QStringLiteral("NOTAS FISCAIS"), l.notasFiscais, Qt::AlignLeft, 6.5);
        y += 6.5;
        f.campo(QRectF(x0 + 1, y, 97.6, 6.5), QStringLiteral("LOCAL DE CARREGAMENTO"), l.expedidor, Qt::AlignLeft, 6);
        f.campo(QRectF(x0 + 98.6, y, 97.7, 6.5), QStringLiteral("LOCAL DE ENTREGA"), l.recebedor, Qt::AlignLeft, 6);
        y += 7.5;

        // The notice of the section.
        const QStringList &memo = secao == SecaoCarta::Adiantamento ? t.memo1 : secao == SecaoCarta::Motorista ? t.memo2 : t.memo3;
        // The notice and the figures beside it start at the same height, y0 + 51.5, whatever the
        // section.
        const double yComposicao = y;
        f.caixa(QRectF(x0 + 1, y, 64, 16));
        f.linhas(QRectF(x0 + 2, y + 1, 62, 15), memo, 6.5, true, Qt::AlignHCenter);

        // The advance section shows just the amount advanced; the driver's copy and the letter
        // show the whole composition.
        if (secao == SecaoCarta::Adiantamento) {
            f.campo(QRectF(x0 + 67, yComposicao, 40, 8), QStringLiteral("VALOR DO ADIANTAMENTO"), dinheiroCarta(l.adiantamento), Qt::AlignRight, 9, true);
            f.texto(QRectF(x0 + 110, yComposicao + 10, 86, 4), QStringLiteral("Reimpresso por: ") + l.funcionario, 6.5);
        } else {
            // The freight composition and the balance.
            const std::pair<QString, QString> composicao[] = {
                {QStringLiteral("FRETE COMBINADO"), dinheiroCarta(l.valorCombinado)},
                {QStringLiteral("PESO CHEGADA"), QLocale(QLocale::Portuguese, QLocale::Brazil).toString(l.quantidadeEntregue, 'f', 3)},
                {QStringLiteral("TOLERÂNCIA"), QLocale(QLocale::Portuguese, QLocale::Brazil).toString(l.percentualTolerancia, 'f', 2) +
                                                   (l.tipoTolerancia.isEmpty() ? QString() : QLatin1Char(' ') + l.tipoTolerancia)},
                {QStringLiteral("DESCONTO FALTA"), dinheiroCarta(0)},
                {QStringLiteral("SEGURO"), dinheiroCarta(l.valorSeguro)},
                {QStringLiteral("PEDÁGIO"), dinheiroCarta(l.valorPedagio)},
                {QStringLiteral("INSS"), dinheiroCarta(l.valorInss)},
                {QStringLiteral("SEST/SENAT"), dinheiroCarta(l.valorSestSenat)},
                {QStringLiteral("ADIANTAMENTO"), dinheiroCarta(l.adiantamento)},
                {QStringLiteral("IRRF"), dinheiroCarta(l.valorIrrf)},
                {QStringLiteral("OUTROS"), dinheiroCarta(l.outrosDescontos)},
                {QStringLiteral("SALDO A RECEBER"), dinheiroCarta(l.saldoReceber)},
            };
            // Twelve boxes in two rows of six: k = 8, the advance, falls in the third column of
            // the second row. The last, k = 11, is the balance and prints bold. A new entry needs
            // this bound changed too, and a thirteenth would open a third row that runs into the
            // lines below.
            for (int k = 0; k < 12; ++k)
                f.campo(QRectF(x0 + 67 + (k % 6) * 21.55, yComposicao + (k / 6) * 7, 21.55, 7), composicao[k].first, composicao[k].second,
                        Qt::AlignRight, 6.5, k == 11);
            // Only the letter is signed: the employee's line on the right, the driver's on the
            // left, both 22 mm below the top of the notice.
            if (secao == SecaoCarta::Carta) {
                f.texto(QRectF(x0 + 67, yComposicao + 14.5, 60, 3.5), QStringLiteral("Reimpresso por: ") + l.funcionario, 6);
                f.linha(QPointF(x0 + 130, yComposicao + 22), QPointF(x0 + 194, yComposicao + 22));
                f.texto(QRectF(x0 + 130, yComposicao + 22.3, 64, 3.5), l.funcionario, 6, false, Qt::AlignCenter);
                f.linha(QPointF(x0 + 66, yComposicao + 22), QPointF(x0 + 126, yComposicao + 22));
                f.texto(QRectF(x0 + 66, yComposicao + 22.3, 60, 3.5), QStringLiteral("Assinatura do Motorista"), 6, false, Qt::AlignCenter);
            }
        }
        // Drawn last so that it lies over the section's data, in a translucent grey that lets the
        // figures show through. It is repeated in each section because the three may be separated.
        if (semValor)
            f.texto(QRectF(x0, y0 + altura / 2 - 8, largura, 16), QStringLiteral("Sem Valor"), 40, true, Qt::AlignCenter, QColor(90, 90, 90, 120));
    }
}

// Builds the sheet for all letters, one page each. Texts are worked out per letter, since the
// notices and the header depend on its own data. An empty `retirar` means the company header
// stays.
fiscalprint::FolhaDocumento RelatorioCartaFrete::prepara(const std::vector<LinhaCartaFrete> &cartas, const RetirarCabecalho &retirar, bool semValor)
{
    // Loaded on the first call and reused for second copies; the tag is set first, so a missing
    // logo is not requested again.
    if (m_tagLogotipo == 0) {
        m_tagLogotipo = 1;
        m_logotipo = globals::LogotipoEmpresa();
    }
    fiscalprint::FolhaDocumento folha(QSizeF(210, 297), QStringLiteral("Carta Frete"));
    for (const LinhaCartaFrete &l : cartas) {
        folha.novaPagina();
        desenhaCarta(folha, l, textosCartaFrete(l, retirar && retirar(l.emitenteIdEntidade)), semValor);
    }
    return folha;
}

// Keeps a reference to the connection, which must outlive this object.
ImpressaoCartaFrete::ImpressaoCartaFrete(db::Connection &c) : m_c(c) {}

// Answers from the cache when the entity was seen before; the cache lasts as long as this object,
// so a later change of the carrier's setting is not noticed by it.
bool ImpressaoCartaFrete::retirarCabecalho(double emitente)
{
    const auto it = m_cabecalhos.find(qint64(emitente));
    if (it != m_cabecalhos.end())
        return it->second;
    // A lookup that throws leaves no entry behind, because the right side is evaluated before the
    // map creates one; the next letter asks again.
    return m_cabecalhos[qint64(emitente)] = retirarCabecalhoCartaFrete(m_c, emitente);
}

// Records each distinct letter once per call: lines with numbers 7, 7 and 8 give two records. The
// set is local, so a second call records the same letters again.
void ImpressaoCartaFrete::registraEmissoes(const std::vector<LinhaCartaFrete> &cartas)
{
    // A letter with several drivers or cargo lines is one letter: one record.
    QSet<qint64> registradas;
    for (const LinhaCartaFrete &l : cartas)
        if (!registradas.contains(qint64(l.sequencialCartaFrete))) {
            registradas.insert(qint64(l.sequencialCartaFrete));
            registrarEmissaoCartaFrete(m_c, l.sequencialCartaFrete);
        }
}

// Runs the whole print of the current selection. `aviso`, `perguntaReimpressao` and `saida` should
// be set before the call; unset ones are skipped, and an unset question counts as No.
void ImpressaoCartaFrete::imprimeCartaFrete(bool imprimir)
{
    // Both stored lists and both vectors are emptied before anything can return, so a run without
    // selection does not leave the previous run's letters for novas() and impressas().
    GravaSelecao(m_c, ChaveCartaFreteImpressa, {});
    GravaSelecao(m_c, ChaveCartaFreteNova, {});
    m_novas.clear();
    m_impressas.clear();
    const QList<CTeCartaFrete> ctes = ctesSelecionadosCartaFrete(m_c);
    if (ctes.isEmpty()) {
        if (aviso)
            aviso(QStringLiteral("Nenhum Documento Selecionado para ser Impresso!"));
        return;
    }
    const SeparacaoCartaFrete separacao = separaCartasFrete(ctes);
    // Warnings about single documents do not stop the run; the letters that could be separated
    // still print.
    for (const QString &a : separacao.avisos)
        if (aviso)
            aviso(a);
    // The keys must be stored before cartasFrete is called, as it receives just the key and reads
    // the letters through it.
    GravaSelecao(m_c, ChaveCartaFreteImpressa, separacao.impressas);
    GravaSelecao(m_c, ChaveCartaFreteNova, separacao.novas);
    m_impressas = cartasFrete(m_c, ChaveCartaFreteImpressa);
    m_novas = cartasFrete(m_c, ChaveCartaFreteNova);
    if (!m_novas.empty()) {
        // Printed, each letter is recorded as issued before the report runs; a preview is not an issue.
        if (imprimir)
            registraEmissoes(m_novas);
        if (saida)
            saida(m_relatorio.prepara(m_novas, [this](double e) { return retirarCabecalho(e); }, false), imprimir);
    }
    // Runs after the new letters have gone out, and works on m_impressas as loaded above.
    if (!m_impressas.empty())
        reimprimirCartaFrete(imprimir);
}

// Decides how the issued letters print again. No prints nothing, draft prints marked copies
// without a record, and a full Yes prints unmarked copies and records them when they go to the
// printer.
void ImpressaoCartaFrete::reimprimirCartaFrete(bool imprimir)
{
    // Without a second copy available the question is skipped: the letters still print, but marked
    // "Sem Valor" and unrecorded.
    if (!possuiSegundaViaCartaFrete(m_c)) {
        imprimirSegundaViaCartaFrete(imprimir, true);
        return;
    }
    // With no question callback the answer is No, so nothing is reprinted unasked.
    const RespostaReimpressaoCartaFrete resposta =
        perguntaReimpressao ? perguntaReimpressao(perguntaReimpressaoCartaFrete(m_impressas)) : RespostaReimpressaoCartaFrete::Nao;
    if (resposta == RespostaReimpressaoCartaFrete::Nao)
        return;
    const bool rascunho = resposta == RespostaReimpressaoCartaFrete::Rascunho;
    // Needs both a full Yes and real printing; a preview of an unmarked copy records nothing.
    if (!rascunho && imprimir)
        registraEmissoes(m_impressas);
    imprimirSegundaViaCartaFrete(imprimir, rascunho);
}

// The last step of both reprint paths. It sends the issued letters to the output and neither asks
// nor records, so callers settle that first.
void ImpressaoCartaFrete::imprimirSegundaViaCartaFrete(bool imprimir, bool semValor)
{
    if (saida)
        saida(m_relatorio.prepara(m_impressas, [this](double e) { return retirarCabecalho(e); }, semValor), imprimir);
}

} // namespace korva::edoc_manager
