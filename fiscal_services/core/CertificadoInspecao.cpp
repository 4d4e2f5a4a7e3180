/*
 * Gathers what a sanitary certificate or transit guide needs and prints the certificate's totals
 * block. The routine's name picks the page from a table, and aplicaPagina passes it to the printer
 * object; relatorioCertificado turns an output note into rows that each repeat the values of the
 * whole report. An EstadoCertificado carries the printing state: VerificaDiversos has to run
 * before ImprimeTotaisCertificadoSanitario, which reads the flag it sets. Routines are reached by
 * name through a locator held for the whole process, and executaRotinaCertificado throws until one
 * is installed.
 */
#include "fiscal_services/core/CertificadoInspecao.h"

#include "fiscal_services/core/ImpressaoDuplicata.h"
#include "globals/U_KORVA.h"
#include "globals/U_Strings.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/formats/Numbers.h"

#include <algorithm>
#include <initializer_list>

namespace korva::fiscal_services {

using dotmatrix::TLinha;
using dotmatrix::TSize;

namespace {

// The name lists are only views of arrays that live as long as the table expression, so an entry
// must not be kept after the call to procura, which returns the page by value.
struct PaginaNomeada
{
    std::initializer_list<const char *> rotinas;
    PaginaCertificado pagina;
};

bool nomeada(const PaginaNomeada &p, const QString &rotina)
{
    return std::any_of(p.rotinas.begin(), p.rotinas.end(), [&](const char *n) { return rotina == QLatin1String(n); });
}

// The first entry that lists the name wins; blanks around the name are ignored, but upper and
// lower case must match. An unknown or empty name gets the page in outra, so a new routine prints
// with the default size until it has an entry.
PaginaCertificado procura(const std::initializer_list<PaginaNomeada> &tabela, const QString &rotina, const PaginaCertificado &outra)
{
    for (const PaginaNomeada &p : tabela)
        if (nomeada(p, rotina.trimmed()))
            return p.pagina;
    return outra;
}

const QString Lomwick = QStringLiteral("ex_impressao_guia_transito_lomwick");
const QString Ruskel = QStringLiteral("ex_impressao_guia_transito_ruskel");

} // namespace

PaginaCertificado paginaGuiaTransito(const QString &rotina, int layoutComestivel)
{
    // Stands before the table because this page depends on layoutComestivel: 1 gives 63 lines by
    // 140 columns, any other value 44 by 136. The pages in the table are fixed, and an empty {}
    // there is a setting that aplicaPagina leaves alone.
    if (rotina.trimmed() == Lomwick)
        return layoutComestivel == 1 ? PaginaCertificado{63, 140, TLinha::Oito, TSize::S17cpp} : PaginaCertificado{44, 136, TLinha::Seis, TSize::S17cpp};
    return procura({{{"ex_impressao_guia_transito_brustan_para"}, {51, 136, {}, {}}},
                    {{"ex_impressao_guia_transito_quenmar", "ex_ImpressaoGuiaTransitoQuenmarMorvath", "ex_impressao_guia_transito_quenmar_varnol"},
                     {57, 155, TLinha::Oito, TSize::S20cpp}},
                    {{"ex_impressao_guia_transito_morvath"}, {44, 136, TLinha::Seis, TSize::S20cpp}},
                    {{"ex_impressao_guia_transito_dravend"}, {64, 160, TLinha::Oito, TSize::S17cpp}},
                    {{"ex_impressao_guia_transito_pelvrin"}, {51, 136, TLinha::Seis, TSize::S17cpp}},
                    {{"ex_ImpressaoGuiaTransitoKasmuir"}, {48, 133, TLinha::Seis, TSize::S17cpp}},
                    {{"ex_impressao_guia_transito_tervande"}, {64, 133, TLinha::Oito, TSize::S17cpp}},
                    {{"ex_impressao_guia_transito_tamisk_selvo"}, {48, 136, {}, {}}},
                    {{"ex_impressao_guia_transito_ruskel"}, {44, 136, TLinha::Seis, TSize::S17cpp}}},
                   rotina, {44, 136, {}, {}});
}

PaginaCertificado paginaCertificadoSanitario(const QString &rotina)
{
    return procura({{{"ex_impressao_certificado_sanitario_belvaro", "ex_impressao_certificado_sanitario_brustan_para"}, {51, {}, {}, {}}},
                    {{"ex_impressao_certificado_sanitario_quenmar", "ex_impressao_certificado_sanitario_quistel",
                      "ex_impressao_certificado_sanitario_quenmar_varnol", "ex_ImpressaoCertificadoSanitarioQuenmarMorvath",
                      "ex_impressao_certificado_sanitario_quenmar_norvel"},
                     {57, 155, TLinha::Oito, TSize::S20cpp}},
                    {{"ex_impressao_certificado_sanitario_dravend"}, {64, 160, TLinha::Oito, TSize::S17cpp}},
                    {{"ex_ImpressaoCertificadoSanitarioKasmuir"}, {48, 133, TLinha::Seis, TSize::S17cpp}},
                    {{"ex_impressao_certificado_sanitario_tervande"}, {64, 133, TLinha::Oito, TSize::S17cpp}},
                    {{"ex_impressao_certificado_sanitario_lomwick"}, {44, 136, TLinha::Seis, TSize::S17cpp}},
                    {{"ex_impressao_certificado_sanitario_ruskel"}, {48, 136, TLinha::Seis, TSize::S17cpp}}},
                   rotina, {44, {}, {}, {}});
}

bool guiaVerificaComestivel(const QString &rotina)
{
    return rotina.trimmed() == Lomwick || rotina.trimmed() == Ruskel;
}

void aplicaPagina(dotmatrix::TRDprint &rd, const PaginaCertificado &pagina)
{
    // The line count is written in any case, while an empty optional keeps what rd already holds.
    // When one printer object serves several pages, settings of the previous page can therefore
    // carry over.
    rd.TamanhoQteLinhas = pagina.linhas;
    if (pagina.colunas)
        rd.TamanhoQteColunas = *pagina.colunas;
    if (pagina.linhasPorPolegada)
        rd.TamanhoQteLPP = *pagina.linhasPorPolegada;
    if (pagina.pitch)
        rd.FonteTamanhoPadrao = *pagina.pitch;
}

ParametrosCertificado leParametrosCertificado(db::Connection &c, double codigoEmpresa)
{
    ParametrosCertificado p;
    const db::ResultSet r = c.query(QStringLiteral("SELECT /*PRG 6005*/ COALESCE(SERIE_CERTIFICADO, '1') SERIE, COALESCE(GRAUS_CERTIFICADO, '0') GRAUS, "
                                                   "COALESCE(VIAS_CERTIFICADO, 3) VIAS, INFORMAR_NUMERO_SIF, IMPRIME_DADOS_CERTIFICADO "
                                                   "FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"),
                                    db::Params{{QStringLiteral("EMPRESA"), codigoEmpresa}});
    // Without a row the struct's own initial values are returned; the fallbacks '1', '0' and 3 in
    // the statement only replace nulls in an existing row. The two flags have no fallback there:
    // null reads as 0 and so as false.
    if (r.isEmpty())
        return p;
    p.serie = r.value(0, QStringLiteral("SERIE")).toString();
    p.graus = r.value(0, QStringLiteral("GRAUS")).toString();
    p.vias = r.value(0, QStringLiteral("VIAS")).toInt();
    p.informarNumeroSif = r.value(0, QStringLiteral("INFORMAR_NUMERO_SIF")).toInt() == 1;
    p.imprimeDados = r.value(0, QStringLiteral("IMPRIME_DADOS_CERTIFICADO")).toInt() == 1;
    return p;
}

QString sifEmpresa(db::Connection &c, const QVariant &codigoEmpresa)
{
    if (codigoEmpresa.isNull())
        return {};
    return c.scalar(QStringLiteral("SELECT SIF FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :EMPRESA"),
                    db::Params{{QStringLiteral("EMPRESA"), codigoEmpresa.toDouble()}})
        .toString();
}

std::vector<LinhaCertificado> relatorioCertificado(db::Connection &c, double sequencialNotaSaida, bool codigoProdutoSif)
{
    // The guide that prints each product's code with the plant's SIF groups by that code instead of the date.
    const QString coluna = codigoProdutoSif ? QStringLiteral("P.CODIGO_PRODUTO") : QStringLiteral("N.DATA_EMISSAO");
    // The marker %1 stands in both the SELECT list and the GROUP BY, and the single arg call fills
    // both, which keeps them equal as the grouping demands. The LEFT JOIN keeps items without a
    // registered product, described by the item's own text. A note whose SITUACAO is not 'I' gives
    // no rows.
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT COALESCE(P.DESCRICAO_CERTIFICADO, I.DESCRICAO) DESCRICAO, I.UNIDADE VOLUME1, P.ESPECIE_VOLUME VOLUME2, "
                       "I.SEQUENCIAL_PRODUTO PRODUTO, E.CIDADE CIDADE_EMPRESA, E.UF UF_EMPRESA, E.ENDERECO ENDERECO_ORIGEM, "
                       "E.RAZAO_SOCIAL REMETENTE, E.SIF, C.RAZAO_SOCIAL CLIENTE, C.CIDADE, C.UF, C.ENDERECO, C.NUMERO, "
                       "N.NOTA_SAIDA, N.MARCA, %1, SUM(I.QUANTIDADE) QUANTIDADE, SUM(I.PESO) PESO "
                       "FROM KORVA_MAT.NOTA_SAIDA N "
                       "JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE "
                       "JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA "
                       "JOIN KORVA_MAT.ITEM_NOTA_SERVICO I ON I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA "
                       "LEFT JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
                       "WHERE N.SEQUENCIAL_NOTA_SAIDA = :NOTA_SAIDA AND N.SITUACAO = 'I' "
                       "GROUP BY P.DESCRICAO_CERTIFICADO, I.DESCRICAO, I.UNIDADE, P.ESPECIE_VOLUME, I.SEQUENCIAL_PRODUTO, E.CIDADE, E.UF, "
                       "E.ENDERECO, E.RAZAO_SOCIAL, E.SIF, C.RAZAO_SOCIAL, C.CIDADE, C.UF, C.ENDERECO, C.NUMERO, N.NOTA_SAIDA, N.MARCA, "
                       "%1 "
                       "ORDER BY 1, 2")
            .arg(coluna),
        db::Params{{QStringLiteral("NOTA_SAIDA"), sequencialNotaSaida}});
    std::vector<LinhaCertificado> linhas;
    if (r.isEmpty())
        return linhas;
    // The values over all rows: smallest and largest client, destination, address and number; the largest mark.
    QString consIni, consFim, destIni, destFim, endIni, endFim, marca;
    double notaIni = 0, notaFim = 0;
    double pesoTotal = 0;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString cons = r.value(i, QStringLiteral("CLIENTE")).toString();
        const QString dest = r.value(i, QStringLiteral("CIDADE")).toString() + QStringLiteral(" - ") + r.value(i, QStringLiteral("UF")).toString();
        const QString end = r.value(i, QStringLiteral("ENDERECO")).toString() + QLatin1Char(' ') + r.value(i, QStringLiteral("NUMERO")).toString();
        const double nota = r.value(i, QStringLiteral("NOTA_SAIDA")).toDouble();
        const QString m = r.value(i, QStringLiteral("MARCA")).toString();
        // The first row must seed the values: an empty text sorts before any other and 0 lies
        // below the note numbers, so the minima would otherwise stay at their initial state.
        if (i == 0) {
            consIni = consFim = cons;
            destIni = destFim = dest;
            endIni = endFim = end;
            notaIni = notaFim = nota;
            marca = m;
        }
        consIni = std::min(consIni, cons);
        consFim = std::max(consFim, cons);
        destIni = std::min(destIni, dest);
        destFim = std::max(destFim, dest);
        endIni = std::min(endIni, end);
        endFim = std::max(endFim, end);
        notaIni = std::min(notaIni, nota);
        notaFim = std::max(notaFim, nota);
        marca = std::max(marca, m);
        pesoTotal += r.value(i, QStringLiteral("PESO")).toDouble();
    }
    // Smallest equals largest only if all rows agree, so one comparison is enough: clients A, A, B
    // give ini A and fim B, hence DIVERSOS.
    const auto diversos = [](const QString &ini, const QString &fim) { return ini == fim ? ini : QStringLiteral("DIVERSOS"); };
    // The cast to qint64 matters: QString::number on a double keeps six significant digits and
    // would turn 1234567 into 1.23457e+06. Notes from 120 to 123 read "120 a 123".
    const QString notas = notaIni == notaFim ? QString::number(qint64(notaIni)) : QStringLiteral("%1 a %2").arg(qint64(notaIni)).arg(qint64(notaFim));
    for (int i = 0; i < r.rowCount(); ++i) {
        LinhaCertificado l;
        l.descricao = r.value(i, QStringLiteral("DESCRICAO")).toString();
        l.volume1 = r.value(i, QStringLiteral("VOLUME1")).toString();
        l.volume2 = r.value(i, QStringLiteral("VOLUME2")).toString();
        l.produto = r.value(i, QStringLiteral("PRODUTO")).toDouble();
        // Without a product the LEFT JOIN leaves ESPECIE_VOLUME null, so the item's unit names the
        // volume. The raw value is tested because l.produto has already turned a null into 0.
        l.naturezaVolume = r.value(i, QStringLiteral("PRODUTO")).isNull() ? l.volume1 : l.volume2;
        l.cidade = r.value(i, QStringLiteral("CIDADE")).toString();
        l.pontoEmbarque = r.value(i, QStringLiteral("CIDADE_EMPRESA")).toString() + QStringLiteral(" - ") + r.value(i, QStringLiteral("UF_EMPRESA")).toString();
        l.enderecoOrigem = r.value(i, QStringLiteral("ENDERECO_ORIGEM")).toString();
        l.remetente = l.embarcador = r.value(i, QStringLiteral("REMETENTE")).toString();
        l.sif = r.value(i, QStringLiteral("SIF")).toString();
        l.marca = marca;
        l.consignatario = diversos(consIni, consFim);
        l.destino = diversos(destIni, destFim);
        l.enderecoDestino = diversos(endIni, endFim);
        l.notas = notas;
        l.quantidade = r.value(i, QStringLiteral("QUANTIDADE")).toDouble();
        l.peso = r.value(i, QStringLiteral("PESO")).toDouble();
        l.quantidadeTotal = r.rowCount();
        l.pesoTotal = pesoTotal;
        // Only the column chosen for the statement exists in the result, so each branch must read
        // its own. Product 15 with SIF 200 becomes 15/200.
        if (codigoProdutoSif)
            l.codigoProdutoSif = r.value(i, QStringLiteral("CODIGO_PRODUTO")).toString() + QLatin1Char('/') + l.sif;
        else
            l.dataEmissao = r.value(i, QStringLiteral("DATA_EMISSAO")).toDate();
        linhas.push_back(l);
    }
    return linhas;
}

std::optional<int> produtoComestivel(db::Connection &c, double notaSaida)
{
    // DISTINCT with ORDER BY 1 puts the smallest value in row 0, so a note mixing 0 and 1 yields
    // 0. The note is found by its NOTA_SAIDA number, not by SEQUENCIAL_NOTA_SAIDA. Items without a
    // registered product do not count, and a note with no other items gives nullopt.
    const db::ResultSet r = c.query(QStringLiteral("SELECT /*PRG#8939*/ DISTINCT COALESCE(P.COMESTIVEL, 0) COMESTIVEL "
                                                   "FROM KORVA_VEN.PRODUTO P "
                                                   "JOIN KORVA_MAT.ITEM_NOTA_SERVICO I ON I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
                                                   "JOIN KORVA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA "
                                                   "WHERE N.NOTA_SAIDA = :NOTA_SAIDA ORDER BY 1"),
                                    db::Params{{QStringLiteral("NOTA_SAIDA"), notaSaida}});
    if (r.isEmpty())
        return std::nullopt;
    return r.value(0, QStringLiteral("COMESTIVEL")).toInt();
}

std::optional<NotaSaidaCertificado> notaSaidaDaNFe(db::Connection &c, double idNotaFiscal)
{
    // If several output notes point to the NF-e, the one with the lowest SEQUENCIAL_NOTA_SAIDA is
    // taken. Both numbers are returned because relatorioCertificado searches by the sequential and
    // produtoComestivel by NOTA_SAIDA.
    const db::ResultSet r = c.query(QStringLiteral("SELECT CODIGO_EMPRESA, SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA FROM KORVA_MAT.NOTA_SAIDA "
                                                   "WHERE ID_NOTA_FISCAL = :ID ORDER BY SEQUENCIAL_NOTA_SAIDA"),
                                    db::Params{{QStringLiteral("ID"), idNotaFiscal}});
    if (r.isEmpty())
        return std::nullopt;
    return NotaSaidaCertificado{r.value(0, QStringLiteral("CODIGO_EMPRESA")).toDouble(), r.value(0, QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).toDouble(),
                                r.value(0, QStringLiteral("NOTA_SAIDA")).toDouble()};
}

QString RemoveChar(const QString &linha)
{
    QString s = linha;
    const qsizetype n = std::min(s.size(), linha.trimmed().size());
    for (qsizetype i = 0; i < n; ++i)
        if (s[i] == QLatin1Char('\r') || s[i] == QLatin1Char('\n'))
            s[i] = QLatin1Char(' ');
    return s;
}

void EstadoCertificado::VerificaDiversos(const LinhaCertificado &linha)
{
    // The Fim fields follow each call, but the comparison is made only on the first, so the Ini
    // fields must be filled before it. Client and destination must both differ: another client
    // with the same destination leaves ImprimeDiversos false. A new decision needs ChecouDiversos
    // set back to false.
    Consignatario_Fim = linha.consignatario;
    Destino_Fim = linha.destino;
    if (!ChecouDiversos) {
        ImprimeDiversos = Consignatario_Fim != Consignatario_Ini && Destino_Fim != Destino_Ini;
        ChecouDiversos = true;
    }
}

void ImprimeTotaisCertificadoSanitario(dotmatrix::TRDprint &rd, const EstadoCertificado &e, const CamposCertificado &f)
{
    using dotmatrix::TFonte;
    using dotmatrix::TTipoFonte;
    const TFonte f17{TTipoFonte::comp17};
    const bool c = f.metodoC;
    // Each column is relative to e.Col, which shifts the whole block: with Col 2 and metodoC the
    // notes start at 26 instead of 24. The pairs chosen by c are two column layouts, so moving a
    // field means looking at both values.
    const auto imp = [&](int linha, int coluna, const QString &texto) { rd.ImpF(linha, e.Col + coluna, texto, f17); };
    imp(23, c ? 24 : 32, f.notas);
    imp(23, c ? 44 : 60, f.serie);
    imp(23, c ? 66 : 76, globals::AlinhaDireita(formats::FormatFloat(QStringLiteral(",0.000"), e.Total_Peso), 15));
    imp(23, c ? 87 : 97, globals::AlinhaDireita(formats::FormatFloat(QStringLiteral(",0.00"), e.Total_Quantidade), 10));
    imp(23, c ? 103 : 113, f.grau1 + QLatin1Char(' ') + f.grau2);
    imp(26, 31, f.pontoEmbarque);
    imp(26, 95, f.remetente);
    imp(28, 97, f.embarcador);
    if (f.imprimeDados) {
        imp(26, 37, f.cidade);
        imp(26, 103, f.nomeEmpresa);
    }
    imp(27, c ? 25 : 33, QStringLiteral("TAMISK"));
    if (e.ImprimeDiversos)
        imp(27, c ? 89 : 103, QStringLiteral("DIVERSOS"));
    else
        imp(27, c ? 99 : 103, e.Consignatario_Ini);
    imp(28, 47, QStringLiteral("S.I.F. 1746"));
    // With imprimeDados the transport gets its prefix and one column for both layouts; without it
    // the text stands alone and its column follows c.
    if (f.imprimeDados) {
        imp(28, 103, f.nomeEmpresa);
        imp(29, 39, QStringLiteral("Rodoviário - ") + f.meioTransporte);
    } else {
        imp(29, c ? 28 : 35, f.meioTransporte);
    }
    if (e.ImprimeDiversos)
        imp(29, 96, QStringLiteral("DIVERSOS"));
    else
        imp(29, c ? 92 : 96, f.destino);
    imp(30, c ? 38 : 47, f.horaLacre.toString(QStringLiteral("hh:mm")));
    imp(30, c ? 89 : 100, f.numeroLacre);
    // Padded with zeros to two digits: 3 prints as 03.
    imp(31, c ? 79 : 87, QStringLiteral("%1").arg(f.vias, 2, 10, QLatin1Char('0')));
    const TFonte normal{TTipoFonte::normal};
    rd.ImpF(34, e.Col + (c ? 87 : 94), f.data.toString(QStringLiteral("dd")), normal);
    rd.ImpF(34, e.Col + (c ? 97 : 106), globals::NomeMes(f.data.month()), normal);
    rd.ImpF(34, e.Col + (c ? 122 : 135), f.data.toString(QStringLiteral("yyyy")), normal);
}

namespace {
LocalizadorRotinaCertificado &localizadorCertificado()
{
    static LocalizadorRotinaCertificado l;
    return l;
}
} // namespace

LocalizadorRotinaCertificado SetLocalizadorRotinaCertificado(LocalizadorRotinaCertificado localizador)
{
    // After the swap the parameter holds the previous locator, which is returned so that the
    // caller can put it back later.
    std::swap(localizadorCertificado(), localizador);
    return localizador;
}

void executaRotinaCertificado(const QString &nome, QObject *janela)
{
    const QString n = nome.trimmed();
    // A blank name, no installed locator and a name for which the locator returns nothing all end
    // in an empty routine, and so in the same exception. The tests before the call also keep an
    // empty locator from being invoked.
    const RotinaCertificado rotina = n.isEmpty() || !localizadorCertificado() ? RotinaCertificado() : localizadorCertificado()(n);
    if (!rotina)
        throw ErroCarregandoDll(QStringLiteral("erro tratado"));
    rotina(janela);
}

} // namespace korva::fiscal_services
