/*
 * Turns an entry invoice's category, document model and company parameters into defaults on the
 * record and into what the detail window shows and allows. leCategoria feeds regrasCategoria,
 * which writes the record's columns and fills a ResultadoCategoria; paineisNota then joins that
 * result with the EstadoTela that estadoTela derives from the invoice's situation. Order matters
 * inside regrasCategoria, because later blocks overwrite the series, species and group flags set
 * by earlier ones. Own numbers come either from a counter row locked by proximoNumeroNotaPropria
 * or from a database function. The remaining functions are small rules on dates and on the
 * messages and audit text of a changed invoice.
 */
#include "entry_invoice/core/NotaEntradaDetalhe.h"

#include "entry_invoice/core/NotaEntradaCampos.h"
#include "globals/U_KORVA.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

using namespace korva::globals;

namespace korva::entry_invoice {

using namespace internal;
using db::ParamType;
using db::Params;

// --- Category ---------------------------------------------------------------------------------------------

std::optional<CategoriaEntrada> leCategoria(db::Connection &c, double sequencial)
{
    // An inactive category, or one the current database user may not use, is still returned; only
    // UTILIZAVEL drops to 0. The user list counts only when UTILIZA_PERMISSAO_USUARIO is neither
    // null nor 0. The model is joined with LEFT JOIN so that a category without one is still
    // found.
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT /*PRG #1754*/ C.*, MD.CODIGO CODIGO_MODELO, MD.DESCRICAO DESCRICAO_MODELO, MD.SERIE_PADRAO SERIE_PADRAO_MODELO,\n"
                       "       MD.FORMATO_SERIE FORMATO_SERIE_MODELO,\n"
                       "       CASE WHEN C.ATIVA = 1 AND (COALESCE(C.UTILIZA_PERMISSAO_USUARIO, 0) = 0\n"
                       "                 OR EXISTS (SELECT 1 FROM KORVA_MAT.CATEGORIA_ENTRADA_USUARIO Z\n"
                       "                             WHERE Z.SEQUENCIAL_CATEGORIA_ENTRADA = C.SEQUENCIAL_CATEGORIA_ENTRADA\n"
                       "                               AND UPPER(Z.USUARIO) = USER)) THEN 1 ELSE 0 END UTILIZAVEL\n"
                       "  FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA C\n"
                       "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = C.ID_MODELO_DOCUMENTO_EFD\n"
                       " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :C"),
        Params{}.set(QStringLiteral("C"), sequencial, ParamType::Float));
    if (r.isEmpty())
        return std::nullopt;
    auto v = [&](const char *col) { return r.value(0, QString::fromLatin1(col)); };
    // A null flag reads as 0, so the comparisons with 1 made on these members treat an unfilled
    // column as switched off.
    auto i = [&](const char *col) { return int(numero(v(col))); };
    CategoriaEntrada k;
    k.sequencial = sequencial;
    k.descricao = texto(v("DESCRICAO"));
    k.utilizavel = i("UTILIZAVEL") == 1;
    k.notaComplemento = i("NOTA_COMPLEMENTO");
    k.frete = i("FRETE");
    k.estoque = i("ESTOQUE");
    k.livroFiscal = i("LIVRO_FISCAL");
    k.contaDebito = i("CONTA_DEBITO");
    k.incluirEscPisCofins = i("INCLUIR_ESC_PIS_COFINS");
    k.solicitaNumeroRecepcao = i("SOLICITA_NUMERO_RECEPCAO");
    k.efdRegistroC100 = i("EFD_REGISTROC100");
    k.devolucao = i("DEVOLUCAO");
    k.imprimeNotaDevolucao = i("IMPRIME_NOTA_DEVOLUCAO");
    k.informarEquipamentoItem = i("INFORMAR_EQUIPAMENTO_ITEM");
    k.utilizaInvoice = i("UTILIZA_INVOICE");
    k.solicitarBoletimOcorrencia = i("SOLICITAR_BOLETIM_OCORRENCIA");
    k.registro88Grf = i("REGISTRO_88_GRF");
    k.validaComissao = i("VALIDA_COMISSAO");
    k.validaComissaoCompra = i("VALIDA_COMISSAO_COMPRA");
    k.validaFechamentoFreteCompra = i("VALIDA_FECHAMENTO_FRETE_COMPRA");
    k.importacao = i("IMPORTACAO");
    k.portariaCat108 = i("PORTARIA_CAT108_2013");
    k.exigeOrdemCompraAnimais = i("EXIGE_ORDEM_COMPRA_ANIMAIS");
    k.relacionarDocumentos = i("RELACIONAR_DOCUMENTOS");
    k.creditoIcmsAtivoPermanente = i("CREDITO_ICMS_ATIVO_PERMANENTE");
    k.possuiRecepcaoFisica = i("POSSUI_RECEPCAO_FISICA");
    k.possuiRecepcaoMaterial = i("POSSUI_RECEPCAO_MATERIAL");
    k.utilizaQuantidadeCaixa = i("UTILIZA_QUANTIDADE_CAIXA");
    k.exigeOrdemAbastecimento = i("EXIGE_ORDEM_ABASTECIMENTO");
    k.creditoCiap = i("CREDITO_CIAP");
    k.contratoDespesa = i("CONTRATO_DESPESA");
    k.exigeOsMntAplicacaoDireta = i("EXIGE_OS_MNT_APLICACAO_DIRETA");
    k.informarQtdeAuxMovEstoque = i("INFORMAR_QTDE_AUX_MOV_ESTOQUE");
    k.obrigatorioTituloPagar = i("OBRIGATORIO_TITULO_PAGAR");
    k.realizarApontamentoRetRem = i("REALIZAR_APONTAMENTO_RET_REM");
    k.nfeProdutorRural = i("NFE_PRODUTOR_RURAL");
    k.nfeEstorno = i("NFE_ESTORNO");
    k.notaTransferenciaIcms = i("NOTA_TRANSFERENCIA_ICMS");
    // Kept as a QVariant, unlike the other flags, because null has its own meaning here:
    // regrasCategoria reads it as 1, while i() would have turned it into 0.
    k.obrigatorioOrdemCompra = v("OBRIGATORIO_ORDEM_COMPRA");
    // The model's id is taken only when the join brought back a model with a code, so an id that
    // leads to no such model is not copied to the invoice.
    if (!v("CODIGO_MODELO").isNull())
        k.idModelo = v("ID_MODELO_DOCUMENTO_EFD");
    k.codigoModelo = texto(v("CODIGO_MODELO"));
    k.descricaoModelo = texto(v("DESCRICAO_MODELO"));
    k.seriePadraoModelo = formataSerie(texto(v("SERIE_PADRAO_MODELO")), texto(v("FORMATO_SERIE_MODELO")));
    return k;
}

// Formats a numeric series with a mask of 0s and 9s: "5" with "000" gives "005", "12" with "990"
// gives "12", "-5" with "000" gives "-005", and "1234" with "000" gives "####". A series that is
// not a whole number, an empty mask or a mask with any other character returns the series exactly
// as received, blanks included.
QString formataSerie(const QString &serie, const QString &formato)
{
    const QString s = serie.trimmed();
    QString f = formato.trimmed();
    // "FM" (fill mode) only drops the blanks the result loses anyway.
    if (f.startsWith(QLatin1String("FM"), Qt::CaseInsensitive))
        f = f.mid(2);
    bool ok = false;
    const qint64 n = s.toLongLong(&ok);
    if (f.isEmpty() || !ok)
        return serie;
    for (QChar ch : f)
        if (ch != QLatin1Char('0') && ch != QLatin1Char('9'))
            return serie;
    // The sign is left out of the digits, so it takes no place of the mask and is put back only at
    // the end.
    const QString digitos = QString::number(n < 0 ? -n : n);
    if (digitos.size() > f.size())
        return QString(f.size() + 1, QLatin1Char('#')); // the mask's overflow, as the database writes it
    // From the first "0" of the mask on, every place is written; before it, only the digits the number has.
    const int primeiroZero = f.indexOf(QLatin1Char('0'));
    // The number of places that must be written. For "9900" the first "0" is at index 2, so two
    // places are filled and 7 becomes "07"; with no "0" in the mask the width is 0 and the digits
    // go out as they are.
    const int largura = primeiroZero < 0 ? 0 : int(f.size()) - primeiroZero;
    const QString out = n == 0 && largura == 0 ? QStringLiteral("0")
                                               : digitos.rightJustified(std::max<int>(largura, int(digitos.size())), QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + out : out;
}

// --- Screen state -------------------------------------------------------------------------------------------

bool situacaoEditavel(const QString &situacao)
{
    // These four situations lock the invoice; any other value, an empty one included, leaves it
    // editable.
    return situacao != QLatin1String("F") && situacao != QLatin1String("C") && situacao != QLatin1String("R") &&
           situacao != QLatin1String("O");
}

// Derives every enabled state and caption from the situation alone, without touching the record.
// Two situations take part: situacaoNota equal to "O" disables the whole window, while situacao
// decides what a usable window allows. For example, situacao "F" with no analysis pending gives a
// locked invoice whose close button is enabled, reads "Reabrir" and comes with the protocol
// button.
EstadoTela estadoTela(const SituacaoTela &s)
{
    EstadoTela e;
    const bool analise = s.situacaoNota == QLatin1String("O");
    e.editavel = situacaoEditavel(s.situacao) && !analise;
    e.telaHabilitada = !analise;
    // The close button reads "Reabrir" on a locked invoice, except one awaiting analysis.
    const bool reabrir = !e.editavel && !analise && s.situacao != QLatin1String("O");
    e.legendaFechar = reabrir ? QStringLiteral("&Reabrir Nota") : QStringLiteral("&Fechar Nota");
    e.legendaFecharMenu = reabrir ? QStringLiteral("Reabrir Nota") : QStringLiteral("Fechar Nota");
    // Cancelling the button is separate from its caption: with situacao "C" or "R" the caption is
    // the reopening one, yet the button stays disabled.
    e.fechar = e.telaHabilitada && s.situacao != QLatin1String("C") && s.situacao != QLatin1String("R");
    e.protocolo = e.telaHabilitada && s.situacao == QLatin1String("F");
    e.baixar = e.telaHabilitada && s.situacao == QLatin1String("V");
    e.grava = e.telaHabilitada;
    e.categoria = e.editavel && s.nova;
    // The partner, number, species, series and dates can change only while the invoice has no
    // items or titles. Own numbering locks the number, species and series further, but not the
    // partner or the dates.
    const bool identificacao = e.editavel && !s.temItensOuTitulos;
    e.parceiro = identificacao;
    e.numero = identificacao && !s.numeracaoPropria;
    e.especieSerie = identificacao && !s.numeracaoPropria;
    e.datas = identificacao;
    const bool retorno = s.origem == QLatin1String("R");
    e.botoesTitulo = e.editavel && !retorno && !s.creditoIcmsAtivoPermanente;
    // An imported invoice keeps its item buttons only while it is new; the title buttons do not
    // depend on the import but on the permanent-asset credit.
    e.botoesItem = e.editavel && !retorno && !(s.importada && !s.nova);
    e.ordemCompra = e.editavel && !retorno;
    e.contratoDespesa = e.editavel && (s.situacao == QLatin1String("A") || s.situacao == QLatin1String("D"));
    return e;
}

// Tells whether activating a tab must first save the invoice. The financial tab does so on every
// editable invoice; the items tab only when it has no items and the invoice is set to generate
// them. A locked invoice is not saved by moving between tabs.
bool abaGravaAoAtivar(AbaNota aba, const QString &situacao, bool itensVazios, bool gerarItemEntrada)
{
    if (situacao == QLatin1String("F") || !situacaoEditavel(situacao))
        return false;
    if (aba == AbaNota::Financeiro)
        return true;
    return aba == AbaNota::Itens && itensVazios && gerarItemEntrada;
}

// --- Category rules -----------------------------------------------------------------------------------------

namespace {

// The company's series and species (KORVA_VEN.PARAMETROS); empty values when the company has no row.
struct ParametrosEmpresa
{
    // Only the value 1 makes regrasCategoria number the printed return of a sale from the counter;
    // a null column or a company without a row gives 0.
    int controlaNumeracaoNota = 0;
    QString serieMateriaPrima, especieMateriaPrima, serieDevolucaoSaida, especieDevolucaoSaida;
    QString serieProdutorRural, especieProdutorRural;
};

ParametrosEmpresa leParametros(db::Connection &c, double empresa)
{
    ParametrosEmpresa p;
    // The columns are read below by position, so a change to the order of this SELECT must be
    // repeated in the indexes, or a species would end up as a series.
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT /*PRG #1754*/ COALESCE(CONTROLA_NUMERACAO_NOTA, 0) CONTROLA_NUMERACAO_NOTA, SERIE_MATERIA_PRIMA, ESPECIE_MATERIA_PRIMA,\n"
                       "       SERIE_DEVOLUCAO_SAIDA, ESPECIE_DEVOLUCAO_SAIDA, SERIE_NFE_ENT_PRODUTOR_RURAL, ESPECIE_NFE_ENT_PRODUTOR_RURAL\n"
                       "  FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
        Params{}.set(QStringLiteral("E"), empresa, ParamType::Float));
    if (r.isEmpty())
        return p;
    p.controlaNumeracaoNota = int(numero(r.value(0, 0)));
    p.serieMateriaPrima = texto(r.value(0, 1));
    p.especieMateriaPrima = texto(r.value(0, 2));
    p.serieDevolucaoSaida = texto(r.value(0, 3));
    p.especieDevolucaoSaida = texto(r.value(0, 4));
    p.serieProdutorRural = texto(r.value(0, 5));
    p.especieProdutorRural = texto(r.value(0, 6));
    return p;
}

// The defaults of the record's document model (series formatted, species).
struct PadraoModelo
{
    // Null means that the model has no default, and then the record's own value is left alone.
    QVariant seriePadrao, especiePadrao;
    QString formato;
};

PadraoModelo lePadraoModelo(db::Connection &c, const QVariant &idModelo)
{
    PadraoModelo m;
    if (idModelo.isNull())
        return m;
    const db::ResultSet r = c.query(QStringLiteral("SELECT SERIE_PADRAO, ESPECIE_PADRAO, FORMATO_SERIE FROM KORVA_FIS.MODELO_DOCUMENTO_EFD "
                                                   "WHERE ID_MODELO_DOCUMENTO_EFD = :M"),
                                    Params{}.set(QStringLiteral("M"), numero(idModelo), ParamType::Float));
    if (r.isEmpty())
        return m;
    // A blank default is turned into null here, so that seriePadraoDoModelo has a single test and
    // does not wipe a typed series with blanks.
    m.seriePadrao = vazio(r.value(0, 0)) ? QVariant() : r.value(0, 0);
    m.especiePadrao = vazio(r.value(0, 1)) ? QVariant() : r.value(0, 1);
    m.formato = texto(r.value(0, 2)).trimmed();
    return m;
}

// SERIE (and, when `especieTambem`, ESPECIE) from the record model's defaults.
void seriePadraoDoModelo(dataset::DataSet &nota, db::Connection &c, bool especieTambem)
{
    // The model is read from the record and not from the category, so ID_MODELO_DOCUMENTO_EFD must
    // already be written when this runs. On a new invoice regrasCategoria does that before any
    // call to this method.
    const PadraoModelo m = lePadraoModelo(c, valor(nota, "ID_MODELO_DOCUMENTO_EFD"));
    if (!m.seriePadrao.isNull())
        define(nota, "SERIE", m.formato.isEmpty() ? m.seriePadrao : QVariant(formataSerie(m.seriePadrao.toString(), m.formato)));
    if (especieTambem && !m.especiePadrao.isNull())
        define(nota, "ESPECIE", m.especiePadrao);
}

// Unlike the model's defaults, these replace both columns even when the parameter is empty, which
// sets the column to null. That is why it is called after seriePadraoDoModelo: in the opposite
// order the model's series would win.
void especieSerieProdutorRural(dataset::DataSet &nota, const ParametrosEmpresa &p)
{
    define(nota, "ESPECIE", p.especieProdutorRural.isEmpty() ? QVariant() : QVariant(p.especieProdutorRural));
    define(nota, "SERIE", p.serieProdutorRural.isEmpty() ? QVariant() : QVariant(p.serieProdutorRural));
}

// Makes an unfilled parameter or model text null in the record, so that isNull checks on the
// column see it as missing.
QVariant textoOuNulo(const QString &s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

// Takes the next number of a company, species and series and stores it as used. The result is one
// above the larger of the counter and the highest invoice found: a counter at 41 with an invoice
// 57 gives 58, a counter at 60 gives 61. The row lock lasts only until the transaction ends, so
// all the statements must run in the same one; otherwise two sessions could read the same last
// number.
qint64 proximoNumeroNotaPropria(db::Connection &c, double empresa, const QString &especie, const QString &serie)
{
    Params k;
    k.set(QStringLiteral("E"), empresa, ParamType::Float);
    // A blank species or series is stored as "-" so that the counter's key always has a value to
    // conflict on. The placeholder belongs to the counter table only; the search in the invoices
    // below uses the texts as received.
    k.set(QStringLiteral("ESP"), especie.trimmed().isEmpty() ? QStringLiteral("-") : especie.trimmed(), ParamType::String);
    k.set(QStringLiteral("SER"), serie.trimmed().isEmpty() ? QStringLiteral("-") : serie.trimmed(), ParamType::String);
    // Creates the counter at 0 on first use. DO NOTHING keeps the last number of an existing row
    // and lets two sessions try to create it without an error.
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NUMERACAO_NOTA_PROPRIA (CODIGO_EMPRESA, ESPECIE, SERIE, ULTIMO_NUMERO) "
                             "VALUES (:E, :ESP, :SER, 0) ON CONFLICT (CODIGO_EMPRESA, ESPECIE, SERIE) DO NOTHING"),
              k);
    // Taking the counter's row first makes every other numbering of this company, species and series wait.
    c.execute(QStringLiteral("UPDATE KORVA_MAT.NUMERACAO_NOTA_PROPRIA SET ULTIMO_NUMERO = ULTIMO_NUMERO "
                             "WHERE CODIGO_EMPRESA = :E AND ESPECIE = :ESP AND SERIE = :SER"),
              k);
    Params m;
    m.set(QStringLiteral("E"), empresa, ParamType::Float);
    m.set(QStringLiteral("ESP"), especie, ParamType::String);
    m.set(QStringLiteral("SER"), serie, ParamType::String);
    // Read after the lock, so numbers saved by the session that held it before are seen. Outgoing
    // invoices count as well, since they share the sequence, while entry invoices count only with
    // ORIGEM "D". Without any invoice the result is null and the counter alone decides.
    const QVariant maior = c.scalar(
        QStringLiteral("SELECT MAX(N) FROM (\n"
                       "  SELECT MAX(NOTA_SAIDA) N FROM KORVA_MAT.NOTA_SAIDA\n"
                       "   WHERE CODIGO_EMPRESA = :E AND ESPECIE = :ESP AND SERIE = :SER\n"
                       "  UNION ALL\n"
                       "  SELECT MAX(NOTA_ENTRADA) N FROM KORVA_MAT.NOTA_ENTRADA\n"
                       "   WHERE CODIGO_EMPRESA = :E AND ESPECIE = :ESP AND SERIE = :SER AND ORIGEM = 'D') X"),
        m);
    const qint64 ultimo = c.scalar(QStringLiteral("SELECT ULTIMO_NUMERO FROM KORVA_MAT.NUMERACAO_NOTA_PROPRIA "
                                                  "WHERE CODIGO_EMPRESA = :E AND ESPECIE = :ESP AND SERIE = :SER"),
                                   k)
                              .toLongLong();
    const qint64 proximo = std::max<qint64>(ultimo, maior.isNull() ? 0 : maior.toLongLong()) + 1;
    Params u = k;
    u.set(QStringLiteral("N"), proximo, ParamType::Integer);
    c.execute(QStringLiteral("UPDATE KORVA_MAT.NUMERACAO_NOTA_PROPRIA SET ULTIMO_NUMERO = :N "
                             "WHERE CODIGO_EMPRESA = :E AND ESPECIE = :ESP AND SERIE = :SER"),
              u);
    return proximo;
}

// Applies the category to the invoice in two stages. The first fills the flags needed to show any
// invoice and writes nothing; the second runs only in insert or edit, writes defaults into the
// record and decides tabs, groups and numbering. It can run again each time the category is left,
// so values that must not be replaced are guarded by the insert state or by a comparison.
ResultadoCategoria regrasCategoria(dataset::DataSet &nota, db::Connection &c, const ContextoCategoria &ctx)
{
    ResultadoCategoria r;
    const double empresa = numero(valor(nota, "CODIGO_EMPRESA"));
    const QVariant sequencial = valor(nota, "SEQUENCIAL_CATEGORIA_ENTRADA");
    // Stays empty both for an invoice without a category and for a code that is not found; the
    // rest of the method treats the two cases alike.
    r.categoria = sequencial.isNull() ? std::nullopt : leCategoria(c, numero(sequencial));
    if (r.categoria) {
        r.v_atualiza_boletim = r.categoria->imprimeNotaDevolucao == 0;
        r.NFE_transferenciaICMS = r.categoria->notaTransferenciaIcms == 1;
        r.NFeEstorno = r.categoria->nfeEstorno == 1;
    }
    // The flags the window's showing reads from the category row, with or without an edit: an invoice
    // without a category requires purchase orders, so it has no requester.
    if (r.categoria) {
        const CategoriaEntrada &k = *r.categoria;
        r.obriga_ordem_compra = k.obrigatorioOrdemCompra.isNull() ? 1 : k.obrigatorioOrdemCompra.toInt();
        r.contrato_despesa = k.contratoDespesa;
        r.solicita_boletim_ocorrencia = k.solicitarBoletimOcorrencia;
        r.exige_ordem_abastecimento = k.exigeOrdemAbastecimento;
        r.valida_comissao = k.validaComissao == 1;
        r.valida_comissao_compra = k.validaComissaoCompra == 1;
        r.valida_fechamento_frete_compra = k.validaFechamentoFreteCompra == 1;
        r.utiliza_registroc100 = k.efdRegistroC100;
        r.vObrigatorioTituloPagar = k.obrigatorioTituloPagar;
        r.vRealizaApontamentoRetornoNotaRemessa = k.realizarApontamentoRetRem;
    }
    // MAX returns one row even when no group matches; its null becomes 0 and the workflow counts
    // as off.
    r.utiliza_workflow = int(numero(c.scalar(QStringLiteral("SELECT MAX(COALESCE(ATIVO, 0)) FROM KORVA_GER.GRUPO_WORKFLOW WHERE ID_TABELA_BASE = 1"))));
    r.painelSolicitante = r.utiliza_workflow == 1 && r.obriga_ordem_compra == 0 && r.contrato_despesa == 0;
    // A record that is only being browsed leaves here, before the first define, so showing an
    // invoice does not change it.
    if (!editando(nota))
        return r;
    const bool inserindo = nota.State() == dataset::dsInsert;

    // The name: a new invoice, or a category other than the stored one.
    const dataset::Field *campoCategoria = nota.FindField(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"));
    // Compares with the value read from the database, so an edit that leaves the category alone
    // keeps the stored name.
    const bool mudou = campoCategoria && campoCategoria->OldValue() != campoCategoria->Value();
    // A category the user may not use gets an empty name, but its rules below are still applied.
    // An unknown category also clears the name and then returns with aplicada not set.
    if (inserindo || mudou)
        define(nota, "NOME_CATEGORIA", r.categoria && r.categoria->utilizavel ? QVariant(r.categoria->descricao) : QVariant(QString()));
    if (!r.categoria)
        return r;
    const CategoriaEntrada &k = *r.categoria;
    r.aplicada = true;
    r.vInformarQtdeAuxMovEstoque = ctx.calculoFaturamento == QLatin1String("METODO_M") ? k.informarQtdeAuxMovEstoque : 0;

    // Flags (besides those of the showing above).
    r.vNFE_Produtor_Rural = k.nfeProdutorRural == 1;
    r.utilizaQuantidadeCaixa = k.utilizaQuantidadeCaixa == 1;
    r.vNF_Frete = k.frete == 1;
    r.solicitarBoletimOcorrencia = k.solicitarBoletimOcorrencia;

    // Defaults of a new invoice.
    if (inserindo) {
        define(nota, "EH_FRETE", k.frete);
        define(nota, "CREDITO_CIAP", k.creditoCiap);
        define(nota, "EXIGE_OS_MNT_APLICACAO_DIRETA", k.exigeOsMntAplicacaoDireta);
    }
    // Written on every edit, not only on insert, so a changed category also changes whether the
    // invoice is printed. The model's columns after it are defaults and belong to a new invoice
    // alone.
    define(nota, "IMPRIME_NOTA", k.imprimeNotaDevolucao);
    if (inserindo) {
        define(nota, "CODIGO_MODELO_DOCUMENTO", textoOuNulo(k.codigoModelo));
        define(nota, "DESCRICAO_MODELO_DOCUMENTO", textoOuNulo(k.descricaoModelo));
        define(nota, "ID_MODELO_DOCUMENTO_EFD", k.idModelo);
        define(nota, "SERIE", textoOuNulo(k.seriePadraoModelo));
    }
    r.v_credito_icms_ativo_permanente = k.creditoIcmsAtivoPermanente == 1;
    ParametrosEmpresa par = leParametros(c, empresa);
    if (k.nfeProdutorRural == 1)
        especieSerieProdutorRural(nota, par);

    // Values and titles of a permanent-asset ICMS credit.
    if (k.creditoIcmsAtivoPermanente == 1) {
        for (const char *z : {"TOTAL_PRODUTOS", "DESCONTOS", "DESPESAS_ACESSORIAS", "VALOR_SERVICO", "VALOR_TOTAL"})
            define(nota, z, 0);
        r.valoresHabilitados = false;
        r.botoesTitulo = false;
    } else {
        r.valoresHabilitados = true;
        r.botoesTitulo = k.creditoIcmsAtivoPermanente == 0;
    }
    r.grupoFisco = k.notaTransferenciaIcms == 1;
    r.painelRecepcao = k.solicitaNumeroRecepcao == 1;
    r.ufDestino = k.frete == 1;
    // Without the freight flag the destination state has no control to show it, so a value left by
    // an earlier category is removed.
    if (k.frete != 1)
        define(nota, "UF_DESTINO", QVariant());

    // Tabs.
    r.abaImpostos = !(k.livroFiscal == 0 && k.contaDebito == 0);
    r.grupoIcmsIpi = r.abaImpostos && (k.livroFiscal == 1 || k.incluirEscPisCofins == 1);
    r.grupoOutrosImpostos = r.abaImpostos && k.contaDebito == 1;
    r.abaEquipamento = k.informarEquipamentoItem == 1;
    r.abaInvoices = k.utilizaInvoice == 1;

    // Right-hand groups, the first match wins.
    r.solicita_boletim_ocorrencia = 0;
    r.exige_ordem_abastecimento = 0;
    r.contrato_despesa = 0;
    if (k.solicitarBoletimOcorrencia == 1) {
        r.grupoBoletim = true;
        r.grupoOrdemCompra = false;
        r.grupoOrdemAbastecimento = false;
        r.solicita_boletim_ocorrencia = 1;
        r.grupoRegraFinanceira = ctx.novaDevFinanceira;
    } else if (k.exigeOrdemAbastecimento == 1) {
        r.grupoOrdemCompra = false;
        r.grupoOrdemAbastecimento = true;
        r.exige_ordem_abastecimento = 1;
    } else if (k.contratoDespesa == 1) {
        r.grupoContratoDespesa = true;
        r.grupoOrdemCompra = false;
        r.contrato_despesa = 1;
    } else {
        r.grupoOrdemCompra = true;
    }
    // Placed after the chain because it overrides it: the occurrence report, the financial rule
    // and the ordinary purchase order give way to the animals' order. The groups of
    // exigeOrdemAbastecimento and contratoDespesa keep what the chain gave them.
    if (k.exigeOrdemCompraAnimais == 1) {
        r.grupoBoletim = false;
        r.grupoRegraFinanceira = false;
        r.grupoOrdemCompra = false;
        r.solicita_boletim_ocorrencia = 0;
        r.grupoOrdemCompraAnimais = true;
    }
    r.abaContabil = ctx.utilizaObjetoCustoEntrada;
    // Read from the record after the defaults were written, so a new invoice is already judged by
    // its category's model.
    const QString modelo = texto(valor(nota, "CODIGO_MODELO_DOCUMENTO")).trimmed();
    r.abaTransporte = k.registro88Grf == 1 || k.importacao == 1 || k.nfeEstorno == 1 || modelo == QLatin1String("57") ||
                      modelo == QLatin1String("63") || modelo == QLatin1String("67");

    // The partner: a client for the return of a sale, a supplier otherwise.
    const QString situacao = texto(valor(nota, "SITUACAO"));
    // One of the two partner codes is cleared on each pass, so changing from a return to a
    // purchase does not leave both a client and a supplier on the invoice.
    if (k.devolucao == 1) {
        r.parceiroCliente = true;
        define(nota, "CODIGO_FORNECEDOR", QVariant());
        if (inserindo && k.imprimeNotaDevolucao == 1) {
            par = leParametros(c, empresa);
            // Without controlled numbering the series and species come from the model and the
            // number is left to the user; with it, they come from the company parameters and a
            // number is taken from the counter only if the column is still null.
            if (par.controlaNumeracaoNota != 1 && situacao != QLatin1String("F")) {
                seriePadraoDoModelo(nota, c, true);
                if (k.nfeProdutorRural == 1)
                    especieSerieProdutorRural(nota, par);
            } else if (par.controlaNumeracaoNota == 1) {
                define(nota, "SERIE", textoOuNulo(par.serieMateriaPrima));
                define(nota, "ESPECIE", textoOuNulo(par.especieMateriaPrima));
                if (valor(nota, "NOTA_ENTRADA").isNull())
                    define(nota, "NOTA_ENTRADA", proximoNumeroNotaPropria(c, empresa, par.especieMateriaPrima, par.serieMateriaPrima));
            }
        }
    } else {
        define(nota, "CODIGO_CLIENTE", QVariant());
    }

    // A complement invoice shows its origin.
    r.origemComplemento = k.notaComplemento == 1;
    // The origin's number and series are removed when the category is not a complement, as their
    // fields are no longer shown.
    if (!r.origemComplemento) {
        define(nota, "NOTA_COMPLEMENTO", QVariant());
        define(nota, "SERIE_COMPLEMENTO", QVariant());
    }

    // Own electronic numbering.
    if (ctx.utilizaNfe && k.imprimeNotaDevolucao == 1) {
        par = leParametros(c, empresa);
        // Only a new invoice without a number takes one: leaving the field again does not use up another.
        if (inserindo) {
            QString tipo;
            if (k.devolucao == 1) {
                tipo = QStringLiteral("DS");
                define(nota, "SERIE", textoOuNulo(par.serieDevolucaoSaida));
                define(nota, "ESPECIE", textoOuNulo(par.especieDevolucaoSaida));
            } else {
                tipo = QStringLiteral("NE");
                define(nota, "SERIE", textoOuNulo(par.serieMateriaPrima));
                define(nota, "ESPECIE", textoOuNulo(par.especieMateriaPrima));
            }
            if (k.nfeProdutorRural == 1)
                tipo = QStringLiteral("NEP");
            // ORIGEM is the mark that the number was generated: the first pass takes a number and
            // writes "D", and a second pass finds both and keeps them. A number typed while ORIGEM
            // is still "M" is replaced.
            if (valor(nota, "NOTA_ENTRADA").isNull() || valor(nota, "ORIGEM").toString() != QLatin1String("D")) {
                Params p;
                p.set(QStringLiteral("EMPRESA"), empresa, ParamType::Float);
                p.set(QStringLiteral("TIPO"), tipo, ParamType::String);
                // NUMERO is the block's output: it is bound as null and read back from the same
                // Params after the execution.
                p.set(QStringLiteral("NUMERO"), QVariant(), ParamType::Float);
                c.execute(QStringLiteral("BEGIN :NUMERO := KORVA_MAT.GERAR_NUMERO_NFE(:EMPRESA, :TIPO); END;"), p);
                define(nota, "NOTA_ENTRADA", p.value(QStringLiteral("NUMERO")));
            }
            define(nota, "ORIGEM", QStringLiteral("D"));
        }
        r.numeracaoPropria = true;
    } else {
        if (inserindo)
            define(nota, "ORIGEM", QStringLiteral("M"));
        // A closed invoice keeps its series. On any other, the model's default series is written
        // again on each pass, while the species follows it only on a new invoice, so an edited
        // species survives unless the rural producer rule replaces both.
        if (situacao != QLatin1String("F")) {
            seriePadraoDoModelo(nota, c, inserindo);
            if (k.nfeProdutorRural == 1)
                especieSerieProdutorRural(nota, par);
        }
    }

    r.abaDocumentosRelacionados = k.relacionarDocumentos == 1;
    r.divergenciaRecepcao = k.possuiRecepcaoFisica == 1 || k.solicitarBoletimOcorrencia == 1 || k.possuiRecepcaoMaterial == 1;
    r.v_nf_importacao_cat108 = k.importacao == 1 && k.portariaCat108 == 1;
    // Computed a second time because the group chain may have changed contrato_despesa. In the
    // example of the two flags above, the panel was hidden at first and now shows, provided the
    // workflow is on and purchase orders are not required.
    r.painelSolicitante = r.utiliza_workflow == 1 && r.obriga_ordem_compra == 0 && r.contrato_despesa == 0;
    // Stands last so that "NFe" replaces whatever species the model or the company parameters gave
    // to a new invoice of this model.
    if (inserindo && texto(valor(nota, "CODIGO_MODELO_DOCUMENTO")).trimmed() == QLatin1String("55"))
        define(nota, "ESPECIE", QStringLiteral("NFe"));
    return r;
}

// --- Panels of the header ------------------------------------------------------------------------------------

PaineisNota paineisNota(const ResultadoCategoria &categoria, const EstadoTela &estado, const SituacaoTela &s, bool temCartaFrete)
{
    PaineisNota p;
    const std::optional<CategoriaEntrada> &k = categoria.categoria;
    // The sales commission wins; otherwise the purchase commission, or the freight closing alone.
    if (k && k->validaComissao == 1) {
        p.contaCorrente = true;
    } else if (k && (k->validaComissaoCompra == 1 || k->validaFechamentoFreteCompra == 1)) {
        // One panel serves both closings and only its caption tells them apart. With both flags at
        // 1 the commission's caption is used; an invoice without a category shows neither panel.
        p.fechamentoComissao = true;
        p.legendaFechamentoComissao =
            k->validaComissaoCompra == 1 ? QStringLiteral("Fechamento Comissão Compra") : QStringLiteral("Fechamento Frete Compra");
    }
    p.cartaFrete = temCartaFrete;
    // The same import rule as the item buttons of estadoTela: an imported invoice can be changed
    // in these panels only while it is new.
    p.paineisEditaveis = estado.editavel && !(s.importada && !s.nova);
    return p;
}

// --- Dates --------------------------------------------------------------------------------------------------

bool verificaNovaDevFinanceira(const QDate &entrada)
{
    const QVariant inicio = LeConfiguracao(QStringLiteral("INICIO_NOVA_DEV_FINANCEIRA"));
    if (vazio(inicio))
        return false;
    // The setting may hold a plain date or a date with time; for the latter only the day counts.
    // The starting day itself is included, and an entry date or setting that is not valid answers
    // false.
    const QDate d = inicio.toDate().isValid() ? inicio.toDate() : inicio.toDateTime().date();
    return entrada.isValid() && d.isValid() && entrada >= d;
}

// An empty result means that the date may be changed. All three conditions must hold for a
// refusal, and a null imprimeNota counts as 0, so it does not block.
QString mensagemDataBloqueada(const QString &campo, double solicitarBoletimOcorrencia, bool possuiBoletins, const QVariant &imprimeNota)
{
    if (solicitarBoletimOcorrencia == 1 && possuiBoletins && numero(imprimeNota) == 1)
        return QStringLiteral("Não é possível alterar a \"") + campo +
               QStringLiteral("\", pois existe Boletim de Ocorrencia vinculado na Nota de Entrada ");
    return QString();
}

QString textoAuditoriaNumero(double antigo, double novo, const QString &usuario, const QDate &data)
{
    // The numbers arrive as doubles; format 'f' without decimals writes 12345678 in full, where
    // the default format would give "1.23457e+07".
    return QStringLiteral("(Alteração) Numero Antigo da Nota: ") + QString::number(antigo, 'f', 0) + QStringLiteral(" - ") +
           QStringLiteral("Numero Novo da Nota: ") + QString::number(novo, 'f', 0) + QStringLiteral(" - Usuário: ") + usuario +
           QStringLiteral(" - Data: ") + data.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace korva::entry_invoice
