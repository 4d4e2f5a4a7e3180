/*
 * Builds a text key from a boleto's settings and either stores it or compares it with the stored
 * one, depending on the state of the account and charge type pair. VerificaChaveHomologacaoBoleto
 * drives the flow: it clears the user's old divergences, loads the pair's row, builds the key,
 * then hands over to atualizaChave or comparaChave. One position table feeds both the key and the
 * labels, so a value's index in the split key is also the index of its label.
 * ExisteDivergenciaHomologacao reads what the last check left in the database, so it has to be
 * called after that check and under the same user.
 */
#include "fiscal_services/core/HomologacaoBoleto.h"

#include "globals/U_Controles.h"
#include "globals/U_KORVA.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/formats/Numbers.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace korva::fiscal_services {

using db::Params;
using db::ParamType;

namespace {

// The key's positions: the column of the selection (or of a parameter query, or a value the rendering left
// in the window) and the label of a difference.
enum class Origem { Titulo, ParametrosFinanceiro, Parametros, Observacao, Posto, DadosAgencia };
// One position of the key. The column name is plain ASCII and stays empty for origins that don't
// read a row by column; the label has accents and is decoded as UTF-8.
struct PosicaoChave
{
    Origem origem;
    const char *coluna;
    const char *rotulo;
};

// The order of these rows is the layout of the stored keys. Moving a row would make homologated
// pairs compare one setting with another, and adding or removing one would change the number of
// values against the keys already saved. The six DadosAgencia rows must stay together, because
// their values go into the key as one block at the place of the first.
const PosicaoChave kPosicoes[] = {
    {Origem::Titulo, "NUMERO_DOCUMENTO_BOLETO", "Número Documento"},
    {Origem::Titulo, "IMPRESSAO_VENCIMENTO_FAT", "Impressão Vencimento"},
    {Origem::Titulo, "COMPLEMENTO_CEDENTE", "Complemento Cedente"},
    {Origem::Titulo, "VALOR_MINIMO_BOLETO", "Valor Mínimo Boleto"},
    {Origem::Titulo, "NAO_EMITE_BOLETO_FATURAMENTO", "Não Imprimir/Enviar Boleto no Faturamento"},
    {Origem::Titulo, "TAXA_ADICIONAL", "Taxa Adicional"},
    {Origem::Titulo, "PERCENTUAL_MORA_DIARIA", "Mora Diária"},
    {Origem::Titulo, "LOCAL_PAGAMENTO", "Local Pagamento"},
    {Origem::Titulo, "CARTEIRA", "Carteira"},
    {Origem::Titulo, "CARTEIRA_IMPRESSAO", "Carteira Boleto"},
    {Origem::Titulo, "ESPECIE_BOLETO", "Espécie Boleto"},
    {Origem::Titulo, "NOME_CEDENTE", "Nome Cedente"},
    {Origem::Titulo, "IMPRIME_ENDERECO_CEDENTE", "Imprime Endereço Cedente"},
    {Origem::Titulo, "ENDERECO_CEDENTE", "Endereço Cedente"},
    {Origem::Titulo, "IMPRIME_SACADOR_AVALISTA", "Imprime Sacador Avalista"},
    {Origem::Titulo, "USO_BANCO_COBRANCA", "Uso Banco"},
    {Origem::Titulo, "IMPRIME_DIGITO_VERIFICADOR", "Imprime Dígito Verificador"},
    {Origem::Titulo, "NOSSO_NUMERO_REGRA_PADRAO", "Seguir Regra Padrão para o Nosso Número"},
    {Origem::Titulo, "ACEITE_COBRANCA", "Aceite"},
    {Origem::Titulo, "CODIGO_CEDENTE_FORMATADO", "Código Cedente Formatado"},
    {Origem::Titulo, "CODIGO_CEDENTE", "Código Cedente"},
    {Origem::Titulo, "DIGITO_CEDENTE", "Dígito Cedente"},
    {Origem::Titulo, "CODIGO_EMPRESA_BANCO", "Código Empresa Banco"},
    {Origem::Titulo, "IDENTIFICACAO_EMPRESA_COBRANCA", "Identificação Empresa"},
    {Origem::Titulo, "SEQ_CONTA_CORRENTE_DEFAULT", "Sequencial Conta Corrente Default"},
    {Origem::Titulo, "CONTA_CORRENTE_DEFAULT", "Conta Corrente Default"},
    {Origem::Titulo, "DIGITO_CONTA_CORRENTE_DEFAULT", "Dígito Conta Corrente Default"},
    {Origem::Titulo, "TIPO_CONTA", "Tipo Conta"},
    {Origem::Titulo, "MULTA", "Multa"},
    {Origem::Titulo, "TIPO_IDENTIFICADOR_BOLETO", "Tipo Identificador Boleto"},
    {Origem::Titulo, "COBRANCA_REGISTRADA", "Cobrança Registrada"},
    {Origem::Titulo, "TIPO_COBRANCA_CARTEIRA", "Tipo Cobrança"},
    {Origem::Titulo, "CIP", "CIP"},
    {Origem::Titulo, "BOLETO_RESPONSABILIDADE", "Responsabilidade Boleto"},
    {Origem::Titulo, "DIAS_PROTESTO", "Dias Protesto"},
    {Origem::Titulo, "CODIGO_CONVENIO_PAGAMENTO", "Convênio Pagamento"},
    {Origem::Titulo, "LINHA_DIGITAVEL_RECIB_PAGADOR", "Imprime Linha Digitável no Recibo do Pagador"},
    {Origem::Titulo, "OPERACAO_DAYCOVAL", "Operação DAYCOVAL"},
    {Origem::Titulo, "CODIGO_CEDENTE_DAYCOVAL", "Código Cedente DAYCOVAL"},
    {Origem::Titulo, "DIGITO_CEDENTE_DAYCOVAL", "Dígito Cedente DAYCOVAL"},
    {Origem::Titulo, "NOME_BENEFICIARIO", "Nome Beneficiário"},
    {Origem::ParametrosFinanceiro, "IMPRIME_COMPROVANTE_ENTREGA", "Imprime Comprovante Entrega"},
    {Origem::Observacao, "", "Observação"},
    {Origem::Posto, "", "Posto Agência"},
    {Origem::Titulo, "SEQ_CONTA_CORRESPONDENTE", "Conta Correspondente"},
    {Origem::Titulo, "BANCO_CORRESPONDENTE", "Banco Correspondente"},
    {Origem::DadosAgencia, "", "Agencia Default"},
    {Origem::DadosAgencia, "", "Dígito Agência Default"},
    {Origem::DadosAgencia, "", "Agência Correspondente"},
    {Origem::DadosAgencia, "", "Dígito Agência Correspondente"},
    {Origem::DadosAgencia, "", "Conta Correspondente"},
    {Origem::DadosAgencia, "", "Dígito Conta Correspondente"},
    {Origem::Parametros, "DESCONTO_ABATIMENTO_BOLETO", "Desconto Abatimento Boleto"},
    {Origem::Titulo, "NOSSO_NUMERO_INI", "Início Faixa"},
    {Origem::Titulo, "NOSSO_NUMERO_FIM", "Fim Faixa"},
    {Origem::Titulo, "PREFIXO_BOLETO", "Prefixo/Código Convenio"},
    {Origem::Titulo, "QUANTIDADE_RESTA_MSG", "Quantidade para Aviso"},
    {Origem::Titulo, "FLAG_MENSAGEM", "Exibir Aviso de Término da Faixa"},
};
constexpr int kQuantidadePosicoes = int(sizeof(kPosicoes) / sizeof(kPosicoes[0]));
// Stops the build when a row is added or dropped without a decision about the stored keys. It
// can't notice two rows that swapped places.
static_assert(kQuantidadePosicoes == 58);

const QString kAvisoHomologacao = QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!");
// Written to CAMPO_ALTERADO in place of a field label when the number of values differs; the text
// below is what the user sees.
const QString kCampoQuantidade = QStringLiteral("ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE");
const QString kAvisoQuantidade = QStringLiteral("Houve Alteração na quantidade de registro que compõem a chave de homologação!");

// The pair's row as text, or nullopt-like (Id 0) when the pair is not under homologation control.
THomologacaoBoleto lePar(db::Connection &c, double especie, double conta)
{
    // Descricao_conta and Sequencial_titulo_receber are not filled here; the caller sets the title
    // before anything is written.
    THomologacaoBoleto h;
    const db::ResultSet r = c.query(QStringLiteral("SELECT /*PRG# 9071*/ ID_HOMOLOGACAO_BOLETO, HOMOLOGADO, CHAVE_BOLETO, DATA_CHAVE_BOLETO, "
                                                   "USUARIO_CHAVE_BOLETO, VERSAO_CHAVE_BOLETO, ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE "
                                                   "FROM KORVA_FIN.HOMOLOGACAO_BOLETO WHERE ID_ESPECIE_COBRANCA = :E AND SEQUENCIAL_CONTA_CORRENTE = :C"),
                                    Params{}.set(QStringLiteral("E"), especie, ParamType::Float).set(QStringLiteral("C"), conta, ParamType::Float));
    if (r.isEmpty())
        return h;
    h.Id_homologacao_boleto = r.value(0, QStringLiteral("ID_HOMOLOGACAO_BOLETO")).toDouble();
    // Going through TextoChave makes the status compare the same whether the column arrives as a
    // number or as text: a double 0 becomes "0" and a null becomes empty. The version is read this
    // way for the same reason.
    h.Homologado = TextoChave(r.value(0, QStringLiteral("HOMOLOGADO")));
    h.Chave_boleto = r.value(0, QStringLiteral("CHAVE_BOLETO")).toString();
    h.Data_chave_boleto = TextoChave(r.value(0, QStringLiteral("DATA_CHAVE_BOLETO")));
    h.Usuario_chave_boleto = r.value(0, QStringLiteral("USUARIO_CHAVE_BOLETO")).toString();
    h.Versao_chave_boleto = TextoChave(r.value(0, QStringLiteral("VERSAO_CHAVE_BOLETO")));
    h.Id_especie_cobranca = r.value(0, QStringLiteral("ID_ESPECIE_COBRANCA")).toDouble();
    h.sequencial_conta_corrente = r.value(0, QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).toDouble();
    return h;
}

// Writes one difference under the user's name. The title in `h` must already be set, since lePar
// leaves it at 0.
void gravaDivergencia(db::Connection &c, const THomologacaoBoleto &h, const QString &usuario, const QString &campo, const QString &antigo,
                      const QString &novo)
{
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, "
                             "SEQUENCIAL_TITULO_RECEBER, CAMPO_ALTERADO, VALOR_ANTIGO, VALOR_NOVO, USUARIO) VALUES (:C, :E, :T, :CAMPO, :ANTIGO, :NOVO, :U)"),
              Params{}
                  .set(QStringLiteral("C"), h.sequencial_conta_corrente, ParamType::Float)
                  .set(QStringLiteral("E"), h.Id_especie_cobranca, ParamType::Float)
                  .set(QStringLiteral("T"), h.Sequencial_titulo_receber, ParamType::Float)
                  .set(QStringLiteral("CAMPO"), campo, ParamType::String)
                  .set(QStringLiteral("ANTIGO"), antigo, ParamType::String)
                  .set(QStringLiteral("NOVO"), novo, ParamType::String)
                  .set(QStringLiteral("U"), usuario, ParamType::String));
}

// Refreshes the stored key and adds a history row for the title that caused it. The key must
// arrive already scrambled, as it is written as given. While the pair is not homologated this runs
// at each check, so each one adds its own history row.
void atualizaChave(db::Connection &c, const THomologacaoBoleto &h, const QString &usuario, const QString &chaveEmbaralhada)
{
    // Read once so that the key's date and the history row carry the same moment.
    const QDateTime agora = korva::globals::DataHoraServidor();
    bool numero = false;
    // A version that isn't a whole number is saved as 1.
    int versao = h.Versao_chave_boleto.toInt(&numero);
    if (!numero)
        versao = 1;
    // COALESCE turns a null status into an explicit '0' and leaves an existing one alone, so this
    // update never homologates a pair.
    c.execute(QStringLiteral("UPDATE KORVA_FIN.HOMOLOGACAO_BOLETO SET CHAVE_BOLETO = :K, HOMOLOGADO = COALESCE(HOMOLOGADO, '0'), "
                             "DATA_CHAVE_BOLETO = :D, USUARIO_CHAVE_BOLETO = :U, VERSAO_CHAVE_BOLETO = :V WHERE ID_HOMOLOGACAO_BOLETO = :ID"),
              Params{}
                  .set(QStringLiteral("K"), chaveEmbaralhada, ParamType::String)
                  .set(QStringLiteral("D"), agora, ParamType::DateTime)
                  .set(QStringLiteral("U"), usuario, ParamType::String)
                  .set(QStringLiteral("V"), versao, ParamType::Integer)
                  .set(QStringLiteral("ID"), h.Id_homologacao_boleto, ParamType::Float));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.HISTORICO_HOMOLOGACAO (ID_HISTORICO_HOMOLOGACAO, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, "
                             "TIPO, SEQUENCIAL_TITULO_RECEBER, USUARIO, DATA) VALUES (:ID, :C, :E, 'B', :T, :U, :D)"),
              Params{}
                  .set(QStringLiteral("ID"), c.nextSequenceValue(QStringLiteral("KORVA_FIN.SQ_HISTORICO_HOMOLOGACAO")), ParamType::Integer)
                  .set(QStringLiteral("C"), h.sequencial_conta_corrente, ParamType::Float)
                  .set(QStringLiteral("E"), h.Id_especie_cobranca, ParamType::Float)
                  .set(QStringLiteral("T"), h.Sequencial_titulo_receber, ParamType::Float)
                  .set(QStringLiteral("U"), usuario, ParamType::String)
                  .set(QStringLiteral("D"), agora, ParamType::DateTime));
}

// Records one divergence for each position whose text changed. The stored key is unscrambled
// first, and both keys are split on the same bar that joined them.
void comparaChave(db::Connection &c, const THomologacaoBoleto &h, const QString &usuario, const QString &chaveNova)
{
    const QString guardada = h.Chave_boleto.isEmpty() ? QString()
                                                      : korva::globals::EmbaralhaTexto(QStringLiteral("D"), h.Chave_boleto, QString());
    const QStringList antigos = korva::globals::DivideTexto(guardada, QStringLiteral("|"));
    const QStringList novos = korva::globals::DivideTexto(chaveNova, QStringLiteral("|"));
    // Only layout "1" can be compared: for another version the caller passes an empty key, which
    // would otherwise be reported as a changed number of values.
    if (h.Versao_chave_boleto != QLatin1String("1"))
        return;
    // With different counts the positions no longer line up, so a field-by-field comparison would
    // blame the wrong settings. One row stands for the whole key instead, and its figures are one
    // less than the list sizes: 58 pieces are written as 57.
    if (antigos.size() != novos.size()) {
        gravaDivergencia(c, h, usuario, kCampoQuantidade, QString::number(antigos.size() - 1), QString::number(novos.size() - 1));
        core::MessageBox(kAvisoQuantidade, QStringLiteral(".:: Erro ::."), core::MB_OK | core::MB_ICONWARNING);
        return;
    }
    const QStringList &rotulos = CamposChaveHomologacao();
    // The sizes are equal by now, so one index is valid in both lists; the second bound protects
    // the labels. If index 8 held "17" and now holds "18", the row says "Carteira", "17", "18".
    for (int i = 0; i < novos.size() && i < rotulos.size(); ++i)
        if (antigos.at(i) != novos.at(i))
            gravaDivergencia(c, h, usuario, rotulos.at(i), antigos.at(i), novos.at(i));
}

} // namespace

const QStringList &CamposChaveHomologacao()
{
    // Built from the position table on the first call and kept for the life of the program, which
    // is why a reference can be returned.
    static const QStringList rotulos = [] {
        QStringList l;
        for (const PosicaoChave &p : kPosicoes)
            l << QString::fromUtf8(p.rotulo);
        return l;
    }();
    return rotulos;
}

// These texts are saved and compared later as strings, so changing a format here would make
// unchanged settings of homologated pairs show up as divergences.
QString TextoChave(const QVariant &valor)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = valor.toDouble();
        // 12.0 becomes "12", so a whole value reads the same from a floating column as from an
        // integer one. The 1e15 limit keeps the cast well inside qint64; larger numbers and
        // fractions go through the mask, which has room for ten decimals.
        if (std::floor(v) == v && std::fabs(v) < 1e15)
            return QString::number(qint64(v));
        return korva::formats::FormatFloat(QStringLiteral("0.##########"), v);
    }
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    default:
        return valor.toString();
    }
}

// Walks the position table in order and adds one text per row, except for the agency block. The
// result is plain text; scrambling is left to the caller.
QString ChaveHomologacaoBoleto(const DadosHomologacao &d)
{
    QStringList valores;
    bool dadosAgencia = false;
    for (const PosicaoChave &p : kPosicoes) {
        const QString coluna = QString::fromLatin1(p.coluna);
        switch (p.origem) {
        case Origem::Titulo:
            valores << TextoChave(d.titulo.value(coluna));
            break;
        case Origem::ParametrosFinanceiro:
            valores << TextoChave(d.parametrosFinanceiro.value(coluna));
            break;
        case Origem::Parametros:
            valores << TextoChave(d.parametros.value(coluna));
            break;
        case Origem::Observacao:
            valores << d.V_ObservacaoBoleto;
            break;
        case Origem::Posto:
            valores << d.V_PostoAgencia;
            break;
        case Origem::DadosAgencia:
            // The six agency values are kept joined already: they go in once, in their place.
            if (!dadosAgencia) {
                valores << d.V_DadosAgenciaBoleto;
                dadosAgencia = true;
            }
            break;
        }
    }
    // The 52 single values and the agency block make 53 entries joined by 52 bars. The block must
    // bring five bars of its own to reach the 57 bars that separate 58 values.
    return valores.join(QLatin1Char('|'));
}

void VerificaChaveHomologacaoBoleto(db::Connection &c, const DadosHomologacao &d)
{
    // Leaving before the delete keeps the divergences of the user's previous check.
    if (d.titulo.isEmpty())
        return;
    const QString usuario = korva::globals::UsuarioAtual();
    // Clears the user's rows for all titles and pairs, and does so before the pair is looked up. A
    // title outside homologation control therefore also leaves no old differences behind, but in a
    // run of several titles each check erases the result of the one before.
    c.execute(QStringLiteral("DELETE FROM KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO WHERE USUARIO = :U"),
              Params{}.set(QStringLiteral("U"), usuario, ParamType::String));
    // The corresponding account takes precedence when the title has one; the default account is
    // used when that column is null.
    const QVariant correspondente = d.titulo.value(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"));
    const double conta = correspondente.isNull() ? d.titulo.value(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).toDouble() : correspondente.toDouble();
    const double especie = d.titulo.value(QStringLiteral("ID_ESPECIE_COBRANCA")).toDouble();
    THomologacaoBoleto h = lePar(c, especie, conta);
    if (h.Id_homologacao_boleto == 0)
        return;
    // Both branches below write the title, in the history or in the divergences, so it is set
    // before they split.
    h.Sequencial_titulo_receber = d.titulo.value(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).toDouble();
    // A row without a version, or with "0", counts as layout "1". This must happen before the key
    // is built, because another version gives an empty key.
    if (h.Versao_chave_boleto.isEmpty() || h.Versao_chave_boleto == QLatin1String("0"))
        h.Versao_chave_boleto = QStringLiteral("1");
    const QString chave = h.Versao_chave_boleto == QLatin1String("1") ? ChaveHomologacaoBoleto(d) : QString();
    const QString homologado = h.Homologado.toString();
    // An empty status or "0" means the pair is still being homologated, so the key is replaced;
    // any other value freezes the stored key and leads to the comparison.
    if (homologado.isEmpty() || homologado == QLatin1String("0")) {
        // The writes come before the warning, so a database error leaves this function without the
        // message being shown.
        atualizaChave(c, h, usuario, chave.isEmpty() ? QString() : korva::globals::EmbaralhaTexto(QStringLiteral("E"), chave, QString()));
        core::MessageBox(kAvisoHomologacao, QStringLiteral(".:: Advertência ::."), core::MB_OK | core::MB_ICONWARNING);
    } else {
        comparaChave(c, h, usuario, chave);
    }
}

// Counts by user alone, without title or pair, which works because each check starts by deleting
// that user's rows.
bool ExisteDivergenciaHomologacao(db::Connection &c)
{
    return c.scalar(QStringLiteral("select count(1)qtde from korva_fin.divergencia_homologacao_boleto WHERE USUARIO = :U"),
                    Params{}.set(QStringLiteral("U"), korva::globals::UsuarioAtual(), ParamType::String))
               .toInt()
           > 0;
}

} // namespace korva::fiscal_services
