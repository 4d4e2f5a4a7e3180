/*
 * Reads the fuel orders still open for the trips of the selected CT-e and turns each into a record
 * of ready-to-print text. One query supplies the rows, and the two formatting helpers build the
 * issuer's address line and the quantity text while the rows are copied. The CT-e are not passed
 * as an argument: the query takes them from the session's key list 5, so that list must be filled
 * on the same database session before the call.
 */
#include "edoc_manager/windows/DadosAbastecimentoViagem.h"

#include "edoc_manager/windows/LeituraConferencia.h"
#include "platform/db/Connection.h"
#include "platform/fiscal_print/NotaImpressa.h"

#include <QLocale>

namespace korva::edoc_manager {
namespace {

using conferencia::texto;

} // namespace

// Only the number is optional. The other parts keep their separators even when empty, so the line
// has a fixed shape: "Rua A", "10", "Centro", "Goiânia", "GO" gives "Rua A, 10, Centro, Goiânia -
// GO.", and without the number "Rua A, Centro, Goiânia - GO.".
QString enderecoEmitenteAbastecimento(const QString &rua, const QString &numero, const QString &bairro, const QString &cidade, const QString &uf)
{
    QString e = rua;
    if (!numero.isEmpty())
        e += QStringLiteral(", ") + numero;
    return e + QStringLiteral(", ") + bairro + QStringLiteral(", ") + cidade + QStringLiteral(" - ") + uf + QLatin1Char('.');
}

// The flag wins over the quantity: with completarTanque 1 the number is ignored, whatever it
// holds. Any other flag value prints the litres.
QString quantidadeAbastecimento(int completarTanque, double quantidade)
{
    if (completarTanque == 1)
        return QStringLiteral("COMPLETAR O TANQUE");
    // The locale is fixed to Brazilian Portuguese so the text does not vary with the machine's
    // settings; it is static, so it is built once.
    static const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    // The shortest format prints only the decimals needed: 150.5 gives "150,5 LITROS" and 200.0
    // gives "200 LITROS".
    return pt.toString(quantidade, 'f', QLocale::FloatingPointShortest) + QStringLiteral(" LITROS");
}

// The EXISTS test picks the trips without multiplying an order by the CT-e of its trip. The joins
// to issuer, station, vehicle, fuel, manager and driver are outer joins, so an order still comes
// out when one of them is missing. The fuel is that of the trip's vehicle, not a field of the
// order.
std::vector<OrdemAbastecimento> ordensAbastecimento(db::Connection &c)
{
    // The trip's first driver: the lowest driver row of the trip.
    const db::ResultSet r = c.query(QStringLiteral(
        "SELECT DISTINCT A.CODIGO_ORDEM_ABASTECIMENTO, A.COMPLETAR_TANQUE, A.QUANTIDADE, EM.NOME EM_NOME, EM.CPF_CNPJ EM_DOC, EM.RG_INSCRICAO EM_IE, "
        "EM.ENDERECO EM_END, EM.NUMERO EM_NUM, EM.BAIRRO EM_BAIRRO, EM.CIDADE EM_CIDADE, EM.UF EM_UF, EM.FONE EM_FONE, "
        "FO.RAZAO_SOCIAL FO_NOME, FO.CIDADE FO_CIDADE, FO.UF FO_UF, Q.NUMERO_PLACA, MC.NOME COMBUSTIVEL, GE.NOME GERENTE, "
        "FU.NOME MOTORISTA, EF.CPF_CNPJ MOTORISTA_CPF, SYSDATE AGORA "
        "FROM KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO A JOIN KORVA_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = A.ID_CTE_VIAGEM "
        "LEFT JOIN KORVA_VEN.ENTIDADE EM ON EM.ID_ENTIDADE = V.ID_ENTIDADE_EMITENTE "
        "LEFT JOIN KORVA_MAT.FORNECEDOR FO ON FO.CODIGO_FORNECEDOR = A.CODIGO_FORNECEDOR "
        "LEFT JOIN KORVA_FRO.EQUIPAMENTO Q ON Q.CODIGO_EQUIPAMENTO = V.CODIGO_VEICULO "
        "LEFT JOIN KORVA_MAT.MATERIAL MC ON MC.CODIGO_MATERIAL = Q.CODIGO_MATERIAL_COMBUSTIVEL "
        "LEFT JOIN KORVA_VEN.ENTIDADE GE ON GE.ID_ENTIDADE = A.ID_ENTIDADE_GERENTE "
        "LEFT JOIN KORVA_FIS.CTE_VIAGEM_MOTORISTA VM ON VM.ID_CTE_VIAGEM = V.ID_CTE_VIAGEM AND VM.ID_CTE_VIAGEM_MOTORISTA = "
        "(SELECT MIN(M2.ID_CTE_VIAGEM_MOTORISTA) FROM KORVA_FIS.CTE_VIAGEM_MOTORISTA M2 WHERE M2.ID_CTE_VIAGEM = V.ID_CTE_VIAGEM) "
        "LEFT JOIN KORVA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = VM.CODIGO_FUNCIONARIO "
        "LEFT JOIN KORVA_VEN.ENTIDADE EF ON EF.ID_ENTIDADE = FU.ID_ENTIDADE "
        "WHERE A.DATA_CANCELAMENTO IS NULL AND A.USUARIO_CANCELAMENTO IS NULL AND A.SEQUENCIAL_NOTA_ENTRADA IS NULL "
        "AND EXISTS (SELECT 1 FROM KORVA_FIS.CTE_VIAGEM_PEDIDO VP JOIN KORVA_FIS.CTE CT ON CT.ID_CTE = VP.ID_CTE "
        "LEFT JOIN KORVA_FIS.CATEGORIA_CTE CC ON CC.ID_CATEGORIA_CTE = CT.ID_CATEGORIA_CTE "
        "WHERE VP.ID_CTE_VIAGEM = A.ID_CTE_VIAGEM AND COALESCE(CC.DOCUMENTO_MANUAL, 0) = 0 "
        "AND VP.ID_CTE IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 5 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR)) "
        "ORDER BY A.CODIGO_ORDEM_ABASTECIMENTO"));
    std::vector<OrdemAbastecimento> ordens;
    ordens.reserve(std::size_t(r.rowCount()));
    for (int i = 0; i < r.rowCount(); ++i) {
        OrdemAbastecimento o;
        // The first three columns are read by position, the rest by alias; a column added to the
        // SELECT must come after them or these indexes must change.
        o.codigoOrdemAbastecimento = r.value(i, 0).toLongLong();
        o.quantidade = quantidadeAbastecimento(r.value(i, 1).toInt(), r.value(i, 2).toDouble());
        o.razaoSocialEmitente = texto(r, i, "EM_NOME");
        o.cnpjInscricaoEmitente = QStringLiteral("CNPJ: ") + fiscalprint::documentoBr(texto(r, i, "EM_DOC")) + QLatin1Char(' ') +
                                  QStringLiteral("Insc. Estadual: ") + texto(r, i, "EM_IE");
        o.enderecoEmitente = enderecoEmitenteAbastecimento(texto(r, i, "EM_END"), texto(r, i, "EM_NUM"),
                                                           texto(r, i, "EM_BAIRRO"), texto(r, i, "EM_CIDADE"),
                                                           texto(r, i, "EM_UF"));
        o.foneEmitente = QStringLiteral("Fone: ") + texto(r, i, "EM_FONE");
        o.razaoSocialFornecedor = texto(r, i, "FO_NOME");
        o.cidadeUfFornecedor = texto(r, i, "FO_CIDADE") + QStringLiteral(" - ") + texto(r, i, "FO_UF");
        o.numeroPlaca = texto(r, i, "NUMERO_PLACA");
        o.descricaoCombustivel = texto(r, i, "COMBUSTIVEL");
        o.nomeGerente = texto(r, i, "GERENTE");
        o.nomeMotorista = texto(r, i, "MOTORISTA");
        o.cpfMotorista = fiscalprint::documentoBr(texto(r, i, "MOTORISTA_CPF"));
        // The labelled texts reuse the bare name and CPF set just above, so those must be filled
        // first.
        o.descNomeMotorista = QStringLiteral("Motorista: ") + o.nomeMotorista;
        o.descCpfMotorista = QStringLiteral("CPF: ") + o.cpfMotorista;
        // Counts from 1: i = 0 gives 1, i = 1 gives 0, i = 2 gives 1. It depends on the query's
        // ORDER BY, as it follows the row's place in the result.
        o.pagParImpar = (i + 1) % 2;
        // The date is the database clock at the time of the query, not a date stored with the
        // order.
        o.data = r.value(i, QStringLiteral("AGORA")).toDateTime();
        ordens.push_back(std::move(o));
    }
    return ordens;
}

} // namespace korva::edoc_manager
